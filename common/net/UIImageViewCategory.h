#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

// Sets an image view's picture from an address through the file request, remembering every picture
// it decoded in one table for the process (address text to picture). An address is fetched once
// however many views ask for it while it is on its way. A view wants the address it was last given,
// or the picture it was given directly after that: a picture that arrives later for an earlier
// address of a reused view or cell goes into the table but not into the view.
class UIImageViewCategory {
public:
    using Completed = std::function<void()>;

    // Gives the view the placeholder at once (no picture when there is none), then the picture: from
    // the table, or once the address's one file request brings bytes that decode (and then into the
    // table), unless the view has been given another address or picture meanwhile. The completion
    // runs whenever the table had the picture or the request completed, decoded or not, shown or not.
    static void setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& address,
                                const std::shared_ptr<ui::Image>& placeholder, Completed completed);
    // The URL's text is the key, so a URL and the same address as text share one picture.
    static void setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const net::Url& url,
                                const std::shared_ptr<ui::Image>& placeholder, Completed completed);
};

#pragma once

#include <memory>
#include <string>

#include "platform/core/Bytes.h"
#include "platform/net/UrlConnection.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"

// An image view that downloads its own picture with a spinner showing, and opens its link address
// when touched. Main thread only.
class CMImageView : public ui::ImageView, public net::UrlConnectionDelegate {
public:
    struct Private {};
    CMImageView(const Private&, ui::Rect frame);
    static std::shared_ptr<CMImageView> create(ui::Rect frame);
    ~CMImageView() override;

    // Loads the picture at the address; a download still running is dropped for it.
    void startImageDownload(const std::string& address);

    const std::shared_ptr<ui::ActivityIndicator>& indicator() const { return indicator_; }
    const std::string& imageURL() const { return imageURL_; }
    const core::Bytes& cacheData() const { return cacheData_; }
    // The address opened when the view is touched; only http and https addresses are opened.
    std::string myid;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}

    void connectionDidReceiveResponse(net::UrlConnection&, const net::HttpResponse&) override;
    void connectionDidReceiveData(net::UrlConnection&, const core::Bytes& data) override;
    void connectionDidFailWithError(net::UrlConnection&, const core::Error&) override;
    void connectionDidFinishLoading(net::UrlConnection&) override;

protected:
    // Builds the spinner; needs the view already shared.
    void addIndicator();

private:
    std::shared_ptr<ui::ActivityIndicator> indicator_;
    std::string imageURL_;
    core::Bytes cacheData_;
    std::shared_ptr<net::UrlConnection> connection_;
};

/*
 * Downloads a picture through its delegate callbacks: startImageDownload opens a connection, the
 * received bytes gather in cacheData_, and the finish callback turns them into the shown image.
 * The spinner runs from the start until the download finishes or fails, and touching the view
 * opens myid when it is a web address.
 */
#include "sdk/widgets/CMImageView.h"

#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

CMImageView::CMImageView(const Private&, ui::Rect frame) : ImageView(frame) {}

std::shared_ptr<CMImageView> CMImageView::create(ui::Rect frame) {
    auto view = std::make_shared<CMImageView>(Private{}, frame);
    view->addIndicator();
    return view;
}

CMImageView::~CMImageView() {
    if (connection_) connection_->cancel();
}

void CMImageView::addIndicator() {
    const ui::Size size = bounds().size;
    indicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    // The 20-point spinner is centred in the bounds as they are at creation; for example, a 100 x
    // 60 view puts it at (40, 20).
    indicator_->setFrame({(size.width - 20) / 2, (size.height - 20) / 2, 20, 20});
    indicator_->setHidesWhenStopped(true);
    indicator_->setBackgroundColor(ui::Color::clearColor());
    addSubview(indicator_);
}

void CMImageView::startImageDownload(const std::string& address) {
    // Two downloads into the one buffer would mix their bytes.
    if (connection_) connection_->cancel();
    imageURL_ = address;
    cacheData_.clear();
    net::UrlRequest request;
    request.url = address;
    auto self = std::dynamic_pointer_cast<CMImageView>(shared_from_this());
    // The delegate pointer shares ownership with the view instead of pointing at it bare.
    connection_ = net::UrlConnection::create(request, std::shared_ptr<net::UrlConnectionDelegate>(self, self.get()));
    connection_->start();
    indicator_->startAnimating();
}

// Bytes from any earlier response are dropped, so the image is built from the last response's body
// only.
void CMImageView::connectionDidReceiveResponse(net::UrlConnection&, const net::HttpResponse&) { cacheData_.clear(); }

void CMImageView::connectionDidReceiveData(net::UrlConnection&, const core::Bytes& data) {
    cacheData_.insert(cacheData_.end(), data.begin(), data.end());
}

void CMImageView::connectionDidFailWithError(net::UrlConnection&, const core::Error&) {
    // On failure no image is set, so the previous image stays shown.
    connection_.reset();
    indicator_->stopAnimating();
}

void CMImageView::connectionDidFinishLoading(net::UrlConnection&) {
    connection_.reset();
    setImage(ui::Image::imageWithData(cacheData_));
    indicator_->stopAnimating();
}

void CMImageView::touchesBegan(const std::vector<ui::Touch>&) {
    // The link comes from outside: only web addresses are handed to the system.
    const auto url = net::Url::parse(myid);
    if (url && (url->scheme() == "http" || url->scheme() == "https")) ui::Application::sharedApplication().openURL(myid);
}

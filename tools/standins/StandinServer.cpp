#include "tools/standins/StandinServer.h"

#include <charconv>
#include <thread>

#include "platform/net/LoopbackHttpServer.h"

namespace standins {
namespace {

// The app's largest request is a feedback form or a signed order: a few KiB.
constexpr std::size_t kLargestBody = 1 << 20;
// How long a request may take to arrive whole: the app sends each at once, but a busy test machine
// may hold its sending thread up for a moment.
constexpr auto kRequestDeadline = std::chrono::seconds(5);
// Ten minutes: longer than any wait a person would sit through.
constexpr std::chrono::milliseconds kLongestDelay(600000);

}  // namespace

std::unique_ptr<StandinServer> StandinServer::start(int port, Options options, std::string& whyNot) {
    auto fixtures = Fixtures::load(options.dataFolder, whyNot);
    if (!fixtures) return nullptr;
    auto server = std::make_unique<StandinServer>(Passkey{}, std::move(options), std::move(*fixtures));
    net::LoopbackHttpServer& http = *server->server_;
    const auto bound = http.bindLoopback(port);
    if (!bound) {
        whyNot = "cannot serve on 127.0.0.1:" + std::to_string(port) + " (is the port in use?)";
        return nullptr;
    }
    server->context_ = std::make_unique<RouteContext>(RouteContext{
        server->state_, server->fixtures_, server->options_.appSettings, originAt(*bound),
        server->options_.log});
    // The services tab's routes first: its SIM-change query keeps state, where the operator routes
    // answer the same path with a fixed reply.
    addBusinessRoutes(http, *server->context_);
    // Page routes last: they answer every GET the others do not.
    addOperatorRoutes(http, *server->context_);
    // Before the account-security routes, whose paths take any access id.
    addSdkAccountRoutes(http, *server->context_);
    addSdkLauncherRoutes(http, *server->context_);
    addPassportRoutes(http, *server->context_);
    addTicketRoutes(http, *server->context_);
    addAccountSecurityRoutes(http, *server->context_);
    addGestureRoutes(http, *server->context_);
    addSdkCoreRoutes(http, *server->context_);
    // Before the pay routes, whose amount-card query takes any channel: the card and SMS channels' cards
    // are answered as those channels read them.
    addPayChannelOrderRoutes(http, *server->context_);
    addSdkPayRoutes(http, *server->context_);
    addBalanceRoutes(http, *server->context_);
    addCatalogueRoutes(http, *server->context_);
    addDownloadRoutes(http, *server->context_);
    addPayChannelRoutes(http, *server->context_);
    addPageRoutes(http, *server->context_);
    if (const auto& delay = server->options_.delay) {
        http.set_post_routing_handler([delay = *delay](const httplib::Request& req, httplib::Response&) {
            if (req.path == delay.path) std::this_thread::sleep_for(delay.wait);
        });
    }
    if (const auto& log = server->options_.log) {
        http.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
            log(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
    server->thread_ = std::thread([&http] { http.listen_after_bind(); });
    return server;
}

std::optional<StandinServer::Options::Delay> StandinServer::Options::Delay::parse(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || !text.starts_with('/')) return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    long milliseconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || milliseconds < 0 ||
        milliseconds > kLongestDelay.count()) {
        return std::nullopt;
    }
    return Delay{std::string(text.substr(0, colon)), std::chrono::milliseconds(milliseconds)};
}

std::string StandinServer::originAt(int port) { return "http://127.0.0.1:" + std::to_string(port); }

StandinServer::StandinServer(Passkey, Options options, Fixtures fixtures)
    : options_(std::move(options)),
      fixtures_(std::move(fixtures)),
      state_(options_.subscriber),
      server_(std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
          .requestDeadline = kRequestDeadline, .largestBody = [](const std::string&) { return kLargestBody; }})) {}

StandinServer::~StandinServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void StandinServer::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace standins

// Sample screens of the web container: an operator page as the engine lays it out and draws it.
// Needs a display (run the tool under xvfb-run where there is none).
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "shell/web/AdWebViewController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// An operator-style page: its list is built by script, its balance comes through the bridge.
constexpr const char* kShopPage = R"(<!doctype html>
<meta name="viewport" content="width=device-width">
<title>流量套餐</title>
<style>
  body { margin: 0; font: 15px sans-serif; background: #f4f4f4; color: #222; }
  header { background: #e8540f; color: #fff; padding: 16px; }
  header h1 { margin: 0; font-size: 20px; }
  header p { margin: 6px 0 0; opacity: .9; }
  ul { list-style: none; margin: 12px; padding: 0; }
  li { display: flex; justify-content: space-between; align-items: center; background: #fff;
       border-radius: 8px; margin-bottom: 10px; padding: 14px 16px; }
  li b { font-size: 16px; }
  li span { color: #888; font-size: 13px; display: block; margin-top: 4px; }
  button { background: #e8540f; color: #fff; border: 0; border-radius: 16px; padding: 7px 16px; font-size: 14px; }
</style>
<header><h1>流量套餐</h1><p id="who"></p></header>
<ul id="list"></ul>
<script>
const plans = [
  { name: '日租包', detail: '1GB 当日有效', price: 1 },
  { name: '周末包', detail: '5GB 周六至周日', price: 5 },
  { name: '月包', detail: '20GB 当月有效', price: 20 },
  { name: '夜间包', detail: '10GB 23:00–7:00', price: 8 },
];
document.querySelector('#list').innerHTML = plans.map(({ name, detail, price }) =>
  `<li><div><b>${name}</b><span>${detail}</span></div><button>¥${price} 订购</button></li>`).join('');
document.querySelector('#who').textContent = `客户端 ${PerchNookInterface.getVorndal()}`;
</script>)";

const snapshots::Registration kOperatorPage{"web_operator_page", []() -> std::shared_ptr<ui::View> {
    if (!web::WebView::isAvailable()) return nullptr;
    auto container = std::make_shared<AdWebViewController>("流量套餐");
    container->requestURLString = "about:blank";
    auto window = snapshots::windowShowing(std::make_shared<ui::NavigationController>(container));
    auto& page = *container->easyWebView();
    auto& loop = core::RunLoop::main();
    loop.runUntil([&] { return !page.isLoading(); }, 10.0);
    // Shown at an address of the operator platform, which the bridge answers.
    page.loadHTMLString(kShopPage, "https://api.vorndal.example/mobile/plans.html");
    loop.runUntil([&] { return !page.isLoading() && container->loadingCount == 0; }, 10.0);
    page.updateSnapshot();
    window->layoutIfNeeded();
    return window;
}};

}  // namespace

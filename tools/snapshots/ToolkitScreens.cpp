// Sample screens built from the toolkit alone: what its stock views look like when drawn.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

using ui::Color;
using ui::Rect;

// Rows in titled sections, each a title and a detail.
class SampleRows : public ui::TableViewDataSource {
public:
    // One grouped section: its header title and its rows, each a title and a detail.
    struct Section {
        std::string title;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    explicit SampleRows(std::vector<Section> sections) : sections_(std::move(sections)) {}

    // Counts come straight from the vectors, so the table shows exactly the sections and rows it
    // was given.
    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override {
        return static_cast<int>(sections_[section].rows.size());
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int section) override {
        return sections_[section].title;
    }
    // Reuses a cell with the identifier "row" when the table has one and makes a Value1 cell
    // otherwise; every row gets a disclosure indicator whether the cell is new or reused.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "row");
        const auto& [title, detail] = sections_[path.section].rows[path.row];
        cell->textLabel()->setText(title);
        cell->detailTextLabel()->setText(detail);
        cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
        return cell;
    }

private:
    std::vector<Section> sections_;
};

// A controller whose whole view is a grouped table over SampleRows; it holds the data source, and
// the table is handed that same shared pointer.
class TableScreen : public ui::ViewController {
public:
    explicit TableScreen(std::vector<SampleRows::Section> sections)
        : rows_(std::make_shared<SampleRows>(std::move(sections))) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        // Built once the view exists, at its bounds; the flexible width and height keep the table
        // filling the view if a container resizes it later.
        auto table = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
        table->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
        table->dataSource = rows_;
        view()->addSubview(table);
        table->reloadData();
    }

private:
    std::shared_ptr<SampleRows> rows_;
};

// A label in the system font, 15 points and black unless the caller says otherwise.
std::shared_ptr<ui::Label> label(Rect frame, std::string text, double size = 15, Color color = Color::blackColor()) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setText(std::move(text));
    l->setFont(ui::Font::systemFontOfSize(size));
    l->setTextColor(color);
    return l;
}

// A plain page with a heading and a paragraph, for overlays to lie on.
std::shared_ptr<ui::ViewController> page(const std::string& title) {
    // Light grey ground, a bold 22-point heading at y 40, and a paragraph below it at y 80.
    auto controller = std::make_shared<ui::ViewController>();
    auto view = controller->view();
    view->setBackgroundColor(Color::rgb255(242, 242, 247));
    auto heading = label({20, 40, 335, 30}, title, 22);
    heading->setFont(ui::Font::boldSystemFontOfSize(22));
    view->addSubview(heading);
    auto body = label({20, 80, 335, 120}, "账户余额 ¥ 36.50，本月已用流量 1.2 GB。Balance and usage are refreshed every hour.", 15,
                      Color::rgb255(90, 90, 95));
    body->setNumberOfLines(0);
    view->addSubview(body);
    return controller;
}

// Two levels of navigation: the settings table is pushed over "我的" without animation, so the
// picture shows the settings screen with a way back.
const snapshots::Registration kNavigationTable{"toolkit_navigation_table", [] {
    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("我的");
    auto settings = std::make_shared<TableScreen>(std::vector<SampleRows::Section>{
        {"账户信息", {{"手机号码", "170 1234 5678"}, {"套餐", "畅聊卡 59 元"}, {"余额", "¥ 36.50"}}},
        {"Settings", {{"Notifications", "On"}, {"Gesture password", "Off"}, {"About", "2.4.0"}}},
    });
    settings->setTitle("账户设置");
    // Keeps the table from lying under the navigation bar.
    settings->edgesForExtendedLayout = ui::RectEdgeNone;
    settings->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("编辑"));
    auto navigation = std::make_shared<ui::NavigationController>(home);
    navigation->pushViewController(settings, false);
    return snapshots::windowShowing(navigation);
}};

const snapshots::Registration kLabelsAndButtons{"toolkit_labels_buttons", [] {
    auto controller = std::make_shared<ui::ViewController>();
    auto view = controller->view();
    view->setBackgroundColor(Color::whiteColor());

    auto heading = label({20, 30, 335, 30}, "Labels and buttons 标签与按钮", 20);
    heading->setFont(ui::Font::boldSystemFontOfSize(20));
    view->addSubview(heading);
    // Each alignment gets its own tinted label, so the tint shows where the text sits within the
    // same 335-point width.
    const std::pair<ui::TextAlignment, const char*> alignments[] = {
        {ui::TextAlignment::Left, "Left 左对齐"}, {ui::TextAlignment::Center, "Centre 居中"}, {ui::TextAlignment::Right, "Right 右对齐"}};
    // Rows step 34 points: labels at 70, 104 and 138 leave y at 172, so the paragraph starts at
    // 176 and ends at 256.
    double y = 70;
    for (const auto& [alignment, text] : alignments) {
        auto l = label({20, y, 335, 28}, text);
        l->textAlignment = alignment;
        l->setBackgroundColor(Color::rgb255(235, 240, 250));
        view->addSubview(l);
        y += 34;
    }
    auto paragraph = label({20, y + 4, 335, 80},
                           "温馨提示：流量包当月有效，未用完的流量不结转至下月。A long line wraps onto the next one and ends with an "
                           "ellipsis when it runs out of room in its label.",
                           14, Color::rgb255(60, 60, 67));
    // Two lines at most, so the long text is cut off within its 80-point frame.
    paragraph->setNumberOfLines(2);
    view->addSubview(paragraph);

    auto login = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Starts at 290, clear of the paragraph that ends at 256.
    login->setFrame({20, 290, 335, 44});
    login->setBackgroundColor(Color::rgb255(255, 102, 0));
    login->layer().cornerRadius = 6;
    login->setTitle("立即登录 Sign in", ui::ControlStateNormal);
    login->setTitleColor(Color::whiteColor(), ui::ControlStateNormal);
    view->addSubview(login);

    auto outline = ui::Button::buttonWithType(ui::ButtonType::System);
    // The two smaller buttons share a row: 20 to 180, then 195 to 355, matching the right edge of
    // the full-width button.
    outline->setFrame({20, 346, 160, 40});
    outline->layer().borderWidth = 1;
    outline->layer().borderColor = Color::rgb255(0, 122, 255);
    // A radius of half the 40-point height rounds the ends fully.
    outline->layer().cornerRadius = 20;
    outline->setTitle("注册 Register", ui::ControlStateNormal);
    view->addSubview(outline);

    auto disabled = ui::Button::buttonWithType(ui::ButtonType::System);
    disabled->setFrame({195, 346, 160, 40});
    disabled->setTitle("Disabled 不可用", ui::ControlStateNormal);
    disabled->setEnabled(false);
    view->addSubview(disabled);

    // One switch set on beside one left as made, so both states are drawn.
    auto toggle = std::make_shared<ui::Switch>(Rect{20, 404, 51, 31});
    toggle->setOn(true);
    view->addSubview(toggle);
    view->addSubview(std::make_shared<ui::Switch>(Rect{80, 404, 51, 31}));
    view->addSubview(label({145, 404, 200, 31}, "自动登录 Remember me"));
    auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"话费", "流量", "Calls"});
    segments->setFrame({20, 450, 335, 32});
    // Index 1 selects the middle segment, "流量".
    segments->setSelectedSegmentIndex(1);
    view->addSubview(segments);

    // A picture the app names but does not ship: drawn as a labelled placeholder.
    auto banner = std::make_shared<ui::ImageView>(std::make_shared<ui::Image>("home_banner", ui::Size{335, 120}));
    // Spans the same 335 points as the controls above it; 500 plus 120 ends at 620, inside the
    // 667-point screen.
    banner->setFrame({20, 500, 335, 120});
    view->addSubview(banner);
    return snapshots::windowShowing(controller);
}};

const snapshots::Registration kToast{"toolkit_toast", [] {
    auto controller = page("Toast 提示");
    // The window is made before the overlays are added, so they go onto a view already in the
    // window.
    auto window = snapshots::windowShowing(controller);
    // Two toasts, one at the bottom and one at the top, and an activity toast, all shown on one
    // screen at once.
    ui::Toast::showToast(controller->view(), "网络连接失败，请检查网络设置后重试", 3.0, ui::ToastPosition::Bottom);
    ui::Toast::showToast(controller->view(), "Saved", 3.0, ui::ToastPosition::Top);
    ui::Toast::makeToastActivity(controller->view());
    return window;
}};

const snapshots::Registration kProgressHud{"toolkit_progress_hud", [] {
    auto controller = page("Progress 加载");
    auto window = snapshots::windowShowing(controller);
    auto hud = ui::ProgressHUD::showHUDAddedTo(controller->view(), false);
    hud->setLabelText("加载中...");
    hud->setDetailsLabelText("Please wait");
    return window;
}};

const snapshots::Registration kProgressHudDeterminate{"toolkit_progress_hud_determinate", [] {
    auto controller = page("Download 下载");
    auto window = snapshots::windowShowing(controller);
    auto hud = ui::ProgressHUD::showHUDAddedTo(controller->view(), false);
    // Switched to the ring mode with progress 0.6, which matches the 60% in its label.
    hud->setMode(ui::ProgressHUDMode::AnnularDeterminate);
    hud->setProgress(0.6);
    hud->setLabelText("下载中 60%");
    return window;
}};

}  // namespace

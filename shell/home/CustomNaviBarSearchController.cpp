/*
 * Runs a search overlay for a CustomViewController's hand-made navigation bar. Set-up builds a bar
 * view holding a search bar and a hidden cancel button, plus a dark tap-to-close cover; the show
 * methods place that bar over the parent's bar or its title area. startWorking adds the cover and
 * a slide-up table of hot searches and recent keywords, and endWorking removes them and restores
 * the bar. Submitting reports the trimmed keyword to the delegate, and cancelling reports a
 * cancel. Three flags record whether the bar is fixed, whether it covers the title view and
 * whether it is working.
 */
#include "shell/home/CustomNaviBarSearchController.h"

#include <cmath>

#include "common/ui/UIButtonBlocks.h"
#include "common/ui/UtilityFunc.h"
#include "platform/core/Localization.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/app/CustomNaviBarView.h"
#include "shell/app/CustomViewController.h"

namespace {

constexpr double kBarHeight = 44;
constexpr double kHotButtonHeight = 30;
constexpr double kDefaultRowHeight = 44;
constexpr const char* kHotNames[] = {"星河远征", "龙城风云", "仙剑奇缘", "疾风赛车", "萌宠乐园", "三国战记", "梦幻农场", "极速飞车"};

double screenWidth() { return ui::Screen::mainScreen().bounds().size.width; }
double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().size.height; }

std::shared_ptr<ui::Label> headerLabel(const std::string& text, double height) {
    auto label = std::make_shared<ui::Label>(ui::Rect{5, 0, 100, height});
    label->setFont(ui::Font::systemFontOfSize(15));
    label->setText(text);
    return label;
}

}  // namespace

std::shared_ptr<CustomNaviBarSearchController> CustomNaviBarSearchController::initWithParentViewCtrl(
    const std::shared_ptr<CustomViewController>& parent) {
    auto controller = std::make_shared<CustomNaviBarSearchController>();
    controller->m_viewCtrlParent_ = parent;
    // initUI calls shared_from_this, so the controller must already be held by a shared_ptr before
    // it runs.
    controller->initUI();
    return controller;
}

std::shared_ptr<ui::View> CustomNaviBarSearchController::hostView() const {
    auto parent = m_viewCtrlParent();
    return parent ? parent->view() : nullptr;
}

void CustomNaviBarSearchController::initUI() {
    const double width = screenWidth();
    // The button and gesture handlers capture this weak reference, so views owned by the
    // controller never keep it alive.
    auto weak = weak_from_this();
    m_viewNaviBar_ = std::make_shared<ui::View>(ui::Rect{0, statusBarHeight(), width, kBarHeight});

    m_searchBar_ = std::make_shared<CustomUISearchBar>(ui::Rect{0, 0, width, kBarHeight});
    m_searchBar_->setPlaceholder(core::Localization::localizedString("input search keywords here"));
    m_searchBar_->translucent = true;
    m_searchBar_->searchBarStyle = ui::SearchBarStyle::Minimal;
    m_searchBar_->changeBarTextfieldWithColor(ui::Color::whiteColor(), "search_bar_bg");
    m_searchBar_->changeBarCancelButtonWithColor(ui::Color::whiteColor(), std::nullopt);
    m_searchBar_->setBackgroundColor(ui::Color::clearColor());
    m_searchBar_->setBackgroundImage(ui::Image::imageNamed("transparent"));
    m_searchBar_->delegate = std::static_pointer_cast<ui::SearchBarDelegate>(shared_from_this());

    const auto right = CustomNaviBarView::rightBtnFrame();
    m_btnCancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The cancel button lines up horizontally with the parent bar's right button but takes the
    // full bar height.
    m_btnCancel_->setFrame({right.origin.x, 0, right.size.width, kBarHeight});
    m_btnCancel_->setTitle(core::Localization::localizedString("取消"), ui::ControlStateNormal);
    m_btnCancel_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    m_btnCancel_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    m_btnCancel_->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnCancel();
        },
        ui::ControlEventTouchUpInside);
    // The button stays hidden until the first startWorking.
    m_btnCancel_->setHidden(true);
    m_viewNaviBar_->addSubview(m_searchBar_);
    m_viewNaviBar_->addSubview(m_btnCancel_);

    const auto host = hostView();
    // The cover takes the parent view's bounds at set-up time; without a parent view it starts
    // with an empty frame.
    m_viewBlackCover_ = std::make_shared<ui::ImageView>(host ? host->bounds() : ui::Rect{});
    m_viewBlackCover_->userInteractionEnabled = true;
    m_viewBlackCover_->setBackgroundColor(ui::Color{0, 0, 0, 0.8});
    m_viewBlackCover_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTapToClose();
    }));
    initHotFocusSearchContent();
}

void CustomNaviBarSearchController::initHotFocusSearchContent() {
    m_arrFocus_.clear();
    // The list is cleared before it is filled, so calling this again does not duplicate names;
    // every entry gets an empty url.
    for (const char* name : kHotNames) m_arrFocus_.push_back({{"name", name}, {"url", ""}});
}

void CustomNaviBarSearchController::showTempSearchCtrl() {
    if (auto parent = m_viewCtrlParent()) parent->naviBarAddCoverView(m_viewNaviBar_);
    m_bIsFixation_ = false;
    m_bIsCoverTitleView_ = false;
    // Unlike the fixed variants, this one is not fixed and begins searching at once.
    startSearch();
}

void CustomNaviBarSearchController::showFixationSearchCtrl() {
    if (auto parent = m_viewCtrlParent()) parent->naviBarAddCoverView(m_viewNaviBar_);
    m_bIsFixation_ = true;
    m_bIsCoverTitleView_ = false;
}

void CustomNaviBarSearchController::showFixationSearchCtrlOnTitleView() {
    // On the title view, the bar takes the title area's frame and the search bar fills it;
    // startWorking widens it back to a full bar while searching.
    m_viewNaviBar_->setFrame(CustomNaviBarView::titleViewFrame());
    m_searchBar_->setFrame(m_viewNaviBar_->bounds());
    if (auto parent = m_viewCtrlParent()) parent->naviBarAddCoverViewOnTitleView(m_viewNaviBar_);
    m_bIsFixation_ = true;
    m_bIsCoverTitleView_ = true;
}

void CustomNaviBarSearchController::removeSearchCtrl() {
    // The keyboard is dropped before the bar leaves the parent.
    if (m_searchBar_->isEditing()) m_searchBar_->resignFirstResponder();
    if (auto parent = m_viewCtrlParent()) parent->naviBarRemoveCoverView(m_viewNaviBar_);
    m_viewBlackCover_->removeFromSuperview();
}

void CustomNaviBarSearchController::setRecentKeyword(const std::optional<std::vector<std::string>>& keywords) {
    // nullopt means there is no history, so the history section has no rows.
    m_arrRecent_ = keywords;
    if (m_tableView_) m_tableView_->reloadData();
}

void CustomNaviBarSearchController::btnCancel() {
    // Cancel clears the typed text; a tap on the cover (handleTapToClose) ends working the same
    // way but keeps the text.
    m_searchBar_->setText("");
    endWorking();
    if (auto listener = delegate.lock()) listener->naviBarSearchCtrlCancel(*this);
}

void CustomNaviBarSearchController::handleTapToClose() {
    endWorking();
    if (auto listener = delegate.lock()) listener->naviBarSearchCtrlCancel(*this);
}

void CustomNaviBarSearchController::btnClearSearchRecord() {
    if (auto listener = delegate.lock()) listener->naviBarSearchCtrlClearKeywordRecord(*this);
}

void CustomNaviBarSearchController::startWorking() {
    const double width = screenWidth();
    m_btnCancel_->setHidden(false);
    // A bar that sits in the title area grows back to the full-width bar under the status bar
    // while searching.
    if (m_bIsCoverTitleView_) m_viewNaviBar_->setFrame({0, statusBarHeight(), width, kBarHeight});
    // The search bar ends 10 points past where the right button starts, and the cancel button uses
    // the rest of the width.
    m_searchBar_->setFrame({0, 0, CustomNaviBarView::rightBtnFrame().origin.x + 10, kBarHeight});
    if (auto host = hostView()) {
        // The cover goes on top of the parent's view at alpha 0.
        m_viewBlackCover_->setAlpha(0);
        host->addSubview(m_viewBlackCover_);
    }
    if (!m_searchBar_->isEditing()) m_searchBar_->becomeFirstResponder();
    showRecentTable(true);
    // The cover and the table were added to the parent's view after its bar, so the bar is raised
    // above them again.
    if (auto parent = m_viewCtrlParent()) parent->bringNaviBarToTopmost();
    m_bIsWorking_ = true;
}

void CustomNaviBarSearchController::endWorking() {
    // Only set-up hides the cancel button, so it stays after the first search.
    m_btnCancel_->setHidden(false);
    if (m_bIsCoverTitleView_) m_viewNaviBar_->setFrame(CustomNaviBarView::titleViewFrame());
    // On a 375-point screen, the search bar goes back to 325 wide.
    m_searchBar_->setFrame({0, 0, screenWidth() - 50, kBarHeight});
    if (m_searchBar_->isEditing()) m_searchBar_->resignFirstResponder();
    m_viewBlackCover_->removeFromSuperview();
    showRecentTable(false);
    m_bIsWorking_ = false;
}

void CustomNaviBarSearchController::submit() {
    const auto text = m_searchBar_->text();
    // An empty field does nothing, and text of only whitespace is cleared and not sent. Otherwise
    // "  abc " goes out as "abc" after working ends, so the overlay has closed before the delegate
    // acts.
    if (text.empty()) return;
    const std::string keyword(core::trimmed(text));
    if (keyword.empty()) {
        m_searchBar_->setText("");
        return;
    }
    endWorking();
    if (auto listener = delegate.lock()) listener->naviBarSearchCtrl(*this, keyword);
}

void CustomNaviBarSearchController::showRecentTable(bool show) {
    const auto host = hostView();
    if (!show) {
        if (m_tableView_) m_tableView_->removeFromSuperview();
        // Hiding releases the table, so the next show builds a new one that reads the current
        // keywords.
        m_tableView_.reset();
        return;
    }
    // The table needs a parent view to appear in.
    if (!host) return;
    const auto bounds = host->bounds();
    if (!m_tableView_) {
        m_tableView_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Plain);
        UtilityFunc::resetScrlView(m_tableView_, true, false);
        const double width = screenWidth();
        auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 240});
        footer->setBackgroundColor(ui::Color::clearColor());
        // The footer's clear button asks the delegate to clear the history, as the history
        // header's button does.
        auto clear = ui::Button::buttonWithType(ui::ButtonType::Custom);
        clear->setFrame({0, 20, width, 50});
        clear->setTitle(core::Localization::localizedString("Clear Search Result"), ui::ControlStateNormal);
        clear->setTitleColor(ui::Color::rgb255(200, 200, 200), ui::ControlStateNormal);
        clear->setTitleColor(ui::Color::rgb255(224, 83, 51), ui::ControlStateHighlighted);
        clear->addTarget(
            [weak = weak_from_this()](ui::Control&) {
                if (auto self = weak.lock()) self->btnClearSearchRecord();
            },
            ui::ControlEventTouchUpInside);
        footer->addSubview(clear);
        m_tableView_->setTableFooterView(footer);
        m_tableView_->setBackgroundColor(ui::Color::rgb255(235, 235, 235));
        // The table's data source and delegate are this controller, which again relies on shared
        // ownership.
        m_tableView_->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this());
        m_tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        host->addSubview(m_tableView_);
    }
    // The table slides up from the bottom.
    auto table = m_tableView_;
    table->setHidden(false);
    // The table starts one table-height below and animates up. With bounds 0,0,375,600 and a new
    // table 600 tall, it starts at y 600 and ends at y 0.
    table->setFrame({bounds.origin.x, bounds.origin.y + table->frame().size.height, bounds.size.width, bounds.size.height});
    ui::View::animate(0.3, [table, bounds] { table->setFrame(bounds); });
}

int CustomNaviBarSearchController::numberOfRowsInSection(ui::TableView&, int section) {
    // Section 0 is a single row that holds every hot-search button; section 1 has one row per
    // recent keyword.
    if (section == 0) return 1;
    return m_arrRecent_ ? static_cast<int>(m_arrRecent_->size()) : 0;
}

std::shared_ptr<ui::View> CustomNaviBarSearchController::viewForHeaderInSection(ui::TableView& tableView, int section) {
    constexpr double kHeight = 50;
    const double width = tableView.bounds().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeight});
    header->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
    header->addSubview(headerLabel(section == 0 ? "热门搜索" : "搜索历史", kHeight));
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The header is 50 tall; its button is 80 by 40, flush with the right edge and 5 points down.
    button->setFrame({width - 80, (kHeight - 40) / 2, 80, 40});
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    if (section == 0) {
        button->setImage(ui::Image::imageNamed("refresh"), ui::ControlStateNormal);
    } else {
        button->setTitle("清空", ui::ControlStateNormal);
        // In the history header, the button asks the delegate to clear the record.
        UIButtonBlocks::addButtonBlockControlEvent(button, ui::ControlEventTouchUpInside, [weak = weak_from_this()](ui::Button&) {
            if (auto self = weak.lock()) self->btnClearSearchRecord();
        });
    }
    header->addSubview(button);
    return header;
}

std::shared_ptr<ui::TableViewCell> CustomNaviBarSearchController::buildCell(ui::IndexPath indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(ui::Color::clearColor());
    const double rowHeight = kDefaultRowHeight;
    if (indexPath.section != 0) {
        // History rows are only counted when m_arrRecent_ holds keywords, so it is set whenever
        // this runs.
        const auto& keyword = (*m_arrRecent_)[indexPath.row];
        cell->textLabel()->setText(keyword);
        cell->textLabel()->setTextColor(ui::Color::rgb255(100, 100, 100));
        cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
        cell->imageView()->setImage(ui::Image::imageNamed("bg_check_1"));
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setFrame({0, 0, m_tableView_ ? m_tableView_->bounds().size.width : screenWidth(), rowHeight});
        return cell;
    }
    const double tableWidth = m_tableView_ ? m_tableView_->bounds().size.width : screenWidth();
    // An empty hot list gives one placeholder row of the default height.
    if (m_arrFocus_.empty()) {
        cell->textLabel()->setText("暂无热门搜索");
        cell->setFrame({0, 0, tableWidth, rowHeight});
        return cell;
    }
    const double spacing = std::floor(screenWidth() * 10 / 320);
    // Hot buttons are laid out four per row. On a 375-point screen and table, spacing is
    // floor(3750 / 320) = 11, each button is floor((375 - 55) / 4) = 80 wide and rows are 41
    // apart; button 5 sits in column 1, row 1, at x 102 and y 46.
    const double buttonWidth = std::floor((tableWidth - 5 * spacing) / 4);
    const double pitch = spacing + kHotButtonHeight;
    // Rows round up: 8 names need 2 rows and 9 need 3.
    const auto rows = (m_arrFocus_.size() + 3) / 4;
    for (std::size_t i = 0; i < m_arrFocus_.size(); ++i) {
        const auto name = core::stringMember(m_arrFocus_[i], "name").value_or("");
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({spacing + static_cast<double>(i % 4) * (buttonWidth + spacing),
                          static_cast<double>(i / 4) * pitch + 5, buttonWidth, kHotButtonHeight});
        button->layer().borderWidth = 0.5;
        button->setTitle(name, ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
        button->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
        button->addTarget(
            [weak = weak_from_this(), name](ui::Control&) {
                auto self = weak.lock();
                if (!self) return;
                // A tapped hot name goes into the search bar and is submitted like a typed search.
                self->m_searchBar_->setText(name);
                self->submit();
            },
            ui::ControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
    }
    // The cell is as tall as its rows, for example 82 for 8 names on that screen.
    cell->setFrame({0, 0, tableWidth, static_cast<double>(rows) * pitch});
    return cell;
}

std::shared_ptr<ui::TableViewCell> CustomNaviBarSearchController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return buildCell(indexPath);
}

// A throwaway cell is built, so the hot row's height follows its grid and history rows come out 44
// tall.
double CustomNaviBarSearchController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The height of the cell as it would be built for the row.
    return buildCell(indexPath)->frame().size.height;
}

void CustomNaviBarSearchController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Only history rows in range act on a tap; the hot row's buttons handle their own taps.
    if (indexPath.section != 1 || !m_arrRecent_ || indexPath.row >= static_cast<int>(m_arrRecent_->size())) return;
    m_searchBar_->setText((*m_arrRecent_)[indexPath.row]);
    // submit ends working and passes the keyword to the delegate.
    submit();
}

/*
 * Runs the message centre: loadView builds a root view holding the table, viewDidLoad reads the
 * stored messages into items_ and then marks them all read, and the table callbacks serve rows
 * from items_. A swipe delete removes the row from items_, then from the store, then from the
 * table, so the three agree without re-reading. When the list empties or is cleared,
 * showNoMessageView puts the empty view in place of the screen's view. Button and alert callbacks
 * hold the scene weakly and do nothing once it is gone.
 */
#include "services/messages/MessageScene.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<ui::View> makeNoMessageView(ui::Rect frame) {
    auto empty = std::make_shared<ui::View>(frame);
    empty->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
    empty->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    // The labels sit at 38% of the frame's height: a 568-high frame puts the heading at 215.84 and
    // the hint 32 below it.
    const double middle = frame.height() * 0.38;
    auto heading = std::make_shared<ui::Label>(ui::Rect{20, middle, frame.width() - 40, 24});
    heading->setText("暂无消息");
    heading->setFont(ui::Font::systemFontOfSize(18));
    heading->setTextColor(ui::Color::rgb255(102, 102, 102));
    heading->textAlignment = ui::TextAlignment::Center;
    auto hint = std::make_shared<ui::Label>(ui::Rect{20, middle + 32, frame.width() - 40, 20});
    hint->setText("收到的消息会显示在这里");
    hint->setFont(ui::Font::systemFontOfSize(14));
    hint->setTextColor(ui::Color::rgb255(153, 153, 153));
    hint->textAlignment = ui::TextAlignment::Center;
    for (const auto& label : {heading, hint}) {
        // Flexible top and bottom margins keep the labels at about the same relative height when
        // the view takes a new frame.
        label->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin |
                                  ui::AutoresizingFlexibleBottomMargin;
        empty->addSubview(label);
    }
    return empty;
}

}  // namespace

void MessageScene::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    auto table = std::make_shared<ui::TableView>(root->bounds());
    table->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    // shared_from_this needs the scene to be owned by a shared pointer already, as the registry's
    // make_shared factory does.
    const auto self = std::static_pointer_cast<MessageScene>(shared_from_this());
    table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(table);
    // Kept weakly, so mainTableV() can return null once the table is gone; every use checks for
    // that.
    mainTableV_ = table;
    noMessageView_ = makeNoMessageView(screen);
    setView(root);
}

void MessageScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("消息中心");
    auto table = mainTableV();
    if (table) {
        table->registerCellFactory(MessageCell::kReuseIdentifier, [] { return std::make_shared<MessageCell>(); });
        // No separators under the last row.
        table->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    }
    auto& model = MessageModel::sharedInstance();
    items_ = model.searchFromNanoObject();

    clearButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 20});
    clearButton_->setTitle("清空", ui::ControlStateNormal);
    clearButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    clearButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    // Weak, so the handler stored on the button does not hold the scene it belongs to.
    const auto weak = std::weak_ptr<MessageScene>(std::static_pointer_cast<MessageScene>(shared_from_this()));
    clearButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->clearAllMessage();
        },
        ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(clearButton_));

    // The list was read first, so it shows which messages were new; the store keeps none unread.
    if (!items_.empty()) {
        clearButton_->setHidden(false);
        model.AllMessageRead();
        if (table) table->reloadData();
    } else {
        clearButton_->setHidden(true);
        showNoMessageView();
    }
}

void MessageScene::setEditing(bool editing, bool animated) {
    if (auto table = mainTableV()) table->setEditing(editing, animated);
}

void MessageScene::clearAllMessage() {
    // The answer comes through clickedHandler rather than a delegate; only index 1 goes on to
    // clear.
    auto alert = std::make_shared<ui::AlertView>("", "是否要删除所有消息？", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 "取消", std::vector<std::string>{"确定"});
    const auto weak = std::weak_ptr<MessageScene>(std::static_pointer_cast<MessageScene>(shared_from_this()));
    alert->clickedHandler = [weak](ui::AlertView&, int index) {
        if (index != 1) return;
        // The completion swaps in the empty view and hides "清空", leaving nothing on screen to
        // delete.
        MessageModel::sharedInstance().clearAllMessage([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->showNoMessageView();
            if (self->clearButton_) self->clearButton_->setHidden(true);
        });
    };
    alert->show();
}

int MessageScene::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(items_.size()); }

std::shared_ptr<ui::TableViewCell> MessageScene::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(MessageCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row outside items_ gets the dequeued cell back without content.
    if (auto messageCell = std::dynamic_pointer_cast<MessageCell>(cell); messageCell && row < items_.size()) {
        messageCell->configCell(items_[row].info);
    }
    return cell;
}

double MessageScene::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row outside items_ falls back to the table's rowHeight.
    if (row >= items_.size()) return table.rowHeight;
    // Rows are measured on the one off-screen sizingCell_, filled with the row's message. At width
    // 320, a text 17 high gives 67 + 1 = 68.
    sizingCell_->configCell(items_[row].info);
    return sizingCell_->fittingHeight(table.bounds().width()) + 1;
}

// Only the scene's own table allows swipe deletion.
bool MessageScene::canEditRowAtIndexPath(ui::TableView& table, ui::IndexPath) { return isMainTable(table); }

ui::TableViewCellEditingStyle MessageScene::editingStyleForRowAtIndexPath(ui::TableView& table, ui::IndexPath) {
    return isMainTable(table) ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

void MessageScene::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                      ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Rejects other styles, and any row outside items_, before anything changes.
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row < 0 || row >= items_.size()) return;
    // Copied, since the erase below would leave a reference dangling and removeNanoObject needs
    // the record's key.
    const MessageRecord record = items_[row];
    items_.erase(items_.begin() + indexPath.row);
    MessageModel::sharedInstance().removeNanoObject(record);
    // items_ already has one fewer row here, so the count the table asks for matches its deletion.
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    // The "清空" button keeps its state: only a confirmed clearing hides it.
    if (items_.empty()) showNoMessageView();
}

void MessageScene::showNoMessageView() {
    const auto current = view();
    if (!noMessageView_ || current == noMessageView_) return;
    // When the current view has a parent, the empty view takes its frame and its place there
    // before the old view is removed; without a parent, only the controller's view changes.
    if (const auto parent = current->superview()) {
        noMessageView_->setFrame(current->frame());
        parent->insertSubviewAbove(noMessageView_, current);
        current->removeFromSuperview();
    }
    setView(noMessageView_);
}

#include "platform/ui/TableView.h"

#include <algorithm>
#include <utility>

namespace ui {

double TableViewDelegate::heightForRowAtIndexPath(TableView& table, IndexPath) { return table.rowHeight; }

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color{0.94, 0.94, 0.96, 1} : Color::whiteColor());
    alwaysBounceVertical = true;
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight = 35;
        sectionFooterHeight = 10;
    }
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll = delegate.lock();
    setScrollDelegate(scroll);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_ && !weak_from_this().expired()) {
        backgroundView_->setFrame(bounds());
        insertSubview(backgroundView_, 0);
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (loaded_) reloadData();
    else setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (loaded_) reloadData();
    else setNeedsLayout();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sections_[static_cast<std::size_t>(section)].rowCount;
}

// Sized by its own content: build the cell once to measure it, then pool it.
double TableView::heightOfContent(TableViewDataSource& ds, IndexPath path) {
    auto cell = ds.cellForRowAtIndexPath(*this, path);
    if (!cell) return estimatedRowHeight > 0 ? estimatedRowHeight : 44;
    cell->setFrame({0, 0, frame().width(), cell->frame().height()});
    cell->layoutIfNeeded();
    const double fitting = cell->sizeThatFits({frame().width(), 0}).height;
    enqueue(cell);
    return fitting;
}

namespace {

// A callback that asks for work on every step (a reload from each row shown) would keep update()
// going for ever and the main thread with it. A few restarts settle what a callback changes once or
// twice, as "load more" does; past them, what is still asked waits for the run loop's next layout
// pass, so that other work runs between the passes.
constexpr int kRestartsInOnePass = 8;

// Rows whose heights are asked one after the other before they are stacked: few enough that the
// processor still holds the stacking of one group while it asks for the next, so the running
// total's wait overlaps the calls instead of following them.
constexpr int kRowsAskedTogether = 32;

}  // namespace

// A data source or delegate may reload, resize or scroll the table from any of its callbacks, in the
// middle of placing the rows or showing them. Only this loop places the rows, and drops the shown
// cells and headers for a reload, never a callback under it: a request made meanwhile is noted, the
// step under way asks nothing more of the data, and the loop starts over until a step ends with
// nothing more asked of it, or leaves the rest to the next layout pass.
void TableView::update(Work work) {
    pending_ = std::max(pending_, work);
    if (updating_) return;
    updating_ = true;
    auto keep = weak_from_this().lock();
    for (int restarts = 0; pending_ != Work::None; ++restarts) {
        if (restarts > kRestartsInOnePass) {
            setNeedsLayout();  // its pass goes on with pending_ as it is
            break;
        }
        const Work now = std::exchange(pending_, Work::None);
        if (now == Work::Reload) dropShownViews();
        if (now >= Work::Place) placeRows();
        if (!requested(Work::LayOut) && keep) layoutVisibleRows();
    }
    updating_ = false;
}

void TableView::dropShownViews() {
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto& [key, view] : headerFooters_) view->removeFromSuperview();
    headerFooters_.clear();
}

// Out of line on purpose: inlined, its total would share the memory that placeRows keeps its own in
// across calls, and each row would wait on it again.
[[gnu::noinline]] double TableView::stackRows(const double* heights, int count, double top) {
    for (int r = 0; r < count; ++r) top += heights[r];
    return top;
}

// The tightest loop of a long list. A height left to the content is the rare case: marked so, the
// common one runs straight on from the call instead of jumping around it, twice a row.
int TableView::askHeights(TableViewDelegate* asked, TableViewDataSource& ds, int section, double* heights, int first, int end) {
    int row = first;
    for (; row < end && !requested(Work::Place); ++row) {
        const IndexPath path{section, row};
        double height = asked ? asked->heightForRowAtIndexPath(*this, path) : rowHeight;
        if (height < 0) [[unlikely]] {
            if (requested(Work::Place)) break;  // the row the cell would be made for may be gone
            height = heightOfContent(ds, path);
        }
        heights[row] = height;
    }
    return row;
}

double TableView::topOfRow(const Section& section, int row) {
    if (section.commonHeight) return section.rowsTop + row * *section.commonHeight;
    const int group = row / kRowsAskedTogether;
    const int first = group * kRowsAskedTogether;
    return stackRows(section.heights.data() + first, row - first, section.groupTops[static_cast<std::size_t>(group)]);
}

int TableView::firstRowEndingBelow(const Section& section, double y) {
    // Rows end lower the further down they are: halve the rows until the first that ends below y.
    int first = 0, end = section.rowCount;
    while (first < end) {
        const int middle = first + (end - first) / 2;
        if (topOfRow(section, middle) + heightOfRow(section, middle) <= y) {
            first = middle + 1;
        } else {
            end = middle;
        }
    }
    return first;
}

// Every reload places every row, so the sections and their row lists are refilled in place: a list
// of many rows keeps its memory from one reload to the next instead of regrowing it each time.
void TableView::placeRows() {
    auto ds = dataSource.lock();
    auto d = delegate_.lock();
    double y = tableHeaderHeight();
    const int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    const bool grouped = style_ == TableViewStyle::Grouped;
    sections_.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count && !requested(Work::Place); ++s) {
        Section& sec = sections_[static_cast<std::size_t>(s)];
        // Any callback may reload: the section it was asked about may be gone once it answers.
        sec.headerTitle = ds->titleForHeaderInSection(*this, s);
        if (requested(Work::Place)) break;
        std::optional<double> h = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
        if (requested(Work::Place)) break;
        sec.headerY = y;
        sec.headerHeight = std::max(0.0, h.value_or(sec.headerTitle || grouped ? sectionHeaderHeight : 0));
        y += sec.headerHeight;
        const int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        sec.rowCount = rows;
        sec.rowsTop = y;
        if (!d && rowHeight >= 0) {
            // One height for every row, as in most long lists: a row's place follows from its index,
            // with nothing to ask, nothing to keep and no running total to wait on.
            sec.commonHeight = rowHeight;
            y += rows * rowHeight;
        } else {
            // A long list with a delegate that answers every row. The heights of a group of rows are
            // asked first and stacked after, each group once the next one has been asked: a running
            // total kept across the delegate's calls lives in memory (a call keeps no floating-point
            // register), and every row waited for it to come back; stacked one group behind, the
            // additions run while the next group's calls do. The rows stay where they are while they
            // are asked for, as the sections change only between the steps of update().
            sec.commonHeight.reset();
            sec.heights.resize(static_cast<std::size_t>(rows));
            sec.groupTops.resize(static_cast<std::size_t>((rows + kRowsAskedTogether - 1) / kRowsAskedTogether));
            double* const heights = sec.heights.data();
            double* const groupTops = sec.groupTops.data();
            int stacked = 0;  // the rows above it are stacked
            const auto stackUpTo = [&](int end) {
                groupTops[stacked / kRowsAskedTogether] = y;
                y = stackRows(heights + stacked, end - stacked, y);
                stacked = end;
            };
            int answered = 0;
            while (answered < rows && !requested(Work::Place)) {
                const int first = answered;
                answered = askHeights(d.get(), *ds, s, heights, first, first + std::min(rows - first, kRowsAskedTogether));
                if (stacked < first) stackUpTo(first);
            }
            if (stacked < answered && !requested(Work::Place)) stackUpTo(answered);
        }
        if (requested(Work::Place)) break;
        sec.footerTitle = ds->titleForFooterInSection(*this, s);
        if (requested(Work::Place)) break;
        h = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
        sec.footerY = y;
        sec.footerHeight = std::max(0.0, h.value_or(sec.footerTitle || grouped ? sectionFooterHeight : 0));
        y += sec.footerHeight;
    }
    if (requested(Work::Place)) return;  // placed again from the start, with the data as it is now
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    setContentSize({frame().width(), y + footer});
}

bool TableView::holdsRow(IndexPath p) const { return p.row >= 0 && p.row < numberOfRowsInSection(p.section); }

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    if (!holdsRow(p)) return {};
    const Section& sec = sections_[static_cast<std::size_t>(p.section)];
    return {0, topOfRow(sec, p.row), frame().width(), heightOfRow(sec, p.row)};
}

Rect TableView::rectForHeaderInSection(int s) const {
    if (s < 0 || s >= numberOfSections()) return {};
    const auto& sec = sections_[static_cast<std::size_t>(s)];
    return {0, sec.headerY, frame().width(), sec.headerHeight};
}

Rect TableView::rectForFooterInSection(int s) const {
    if (s < 0 || s >= numberOfSections()) return {};
    const auto& sec = sections_[static_cast<std::size_t>(s)];
    return {0, sec.footerY, frame().width(), sec.footerHeight};
}

std::shared_ptr<View> TableView::makeHeaderFooter(int s, bool header) {
    auto d = delegate_.lock();
    std::shared_ptr<View> view = d ? (header ? d->viewForHeaderInSection(*this, s) : d->viewForFooterInSection(*this, s)) : nullptr;
    if (view) return view;
    const auto& sec = sections_[static_cast<std::size_t>(s)];
    const auto& title = header ? sec.headerTitle : sec.footerTitle;
    if (!title) return nullptr;
    // The box starts at its final size: the label follows the box's later resizes, so a label
    // sized for the row inside an empty box would grow by the whole row when the box is placed.
    const double height = header ? sec.headerHeight : sec.footerHeight;
    auto box = std::make_shared<View>(Rect{0, 0, frame().width(), height});
    box->setBackgroundColor(style_ == TableViewStyle::Plain ? Color{0.97, 0.97, 0.97, 1} : Color::clearColor());
    auto label = std::make_shared<Label>(Rect{15, 0, frame().width() - 30, height});
    label->setText(*title);
    label->setFont(Font::systemFontOfSize(style_ == TableViewStyle::Plain ? 17 : 13));
    label->setTextColor(style_ == TableViewStyle::Plain ? Color::blackColor() : Color{0.43, 0.43, 0.45, 1});
    label->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    box->addSubview(label);
    return box;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::layoutVisibleRows() {
    const Rect visible = bounds();
    const double width = frame().width();
    if (backgroundView_) {
        backgroundView_->setFrame(visible);
        if (backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    }
    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
        if (tableHeaderView_->superview().get() != this) addSubview(tableHeaderView_);
    }
    if (tableFooterView_) {
        const double y = sections_.empty() ? tableHeaderHeight() : sections_.back().footerY + sections_.back().footerHeight;
        tableFooterView_->setFrame({0, y, width, tableFooterView_->frame().height()});
        if (tableFooterView_->superview().get() != this) addSubview(tableFooterView_);
    }

    // Cells that left the visible area (or whose rows no longer exist) go back to the pool.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const Rect r = rectForRowAtIndexPath(it->first);
        if (r.isEmpty() || !r.intersects(visible)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto ds = dataSource.lock();
    auto d = delegate_.lock();
    const std::size_t firstCellIndex = backgroundView_ ? 1 : 0;
    for (int s = 0; s < numberOfSections() && !requested(Work::LayOut); ++s) {
        // Held across callbacks: the sections change only between the steps of update().
        const auto& sec = sections_[static_cast<std::size_t>(s)];
        // Rows lie top to bottom: start at the first that reaches the visible area, stop after it.
        for (int r = firstRowEndingBelow(sec, visible.minY()); r < sec.rowCount && !requested(Work::LayOut); ++r) {
            const IndexPath path{s, r};
            const Rect rect = rectForRowAtIndexPath(path);
            if (rect.minY() > visible.maxY()) break;
            if (rect.isEmpty() || !rect.intersects(visible)) continue;
            auto found = visible_.find(path);
            if (found != visible_.end()) {
                found->second->setFrame(rect);
                continue;
            }
            if (!ds) continue;
            auto cell = ds->cellForRowAtIndexPath(*this, path);
            if (!cell || requested(Work::LayOut)) continue;  // made for data that has changed since
            cell->setFrame(rect);
            cell->setSelected(selected_ == path);
            insertSubview(cell, firstCellIndex);
            visible_[path] = cell;
            if (d) d->willDisplayCell(*this, *cell, path);
        }
        for (bool header : {true, false}) {
            if (requested(Work::LayOut)) break;
            const Rect rect = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            const auto key = std::make_pair(s, header);
            auto found = headerFooters_.find(key);
            if (rect.isEmpty() || !rect.intersects(visible)) {
                if (found != headerFooters_.end()) {
                    found->second->removeFromSuperview();
                    headerFooters_.erase(found);
                }
                continue;
            }
            std::shared_ptr<View> view = found != headerFooters_.end() ? found->second : makeHeaderFooter(s, header);
            if (!view) continue;
            view->setFrame(rect);
            if (view->superview().get() != this) addSubview(view);
            headerFooters_[key] = view;
        }
    }
}

void TableView::reloadData() {
    loaded_ = true;
    selected_.reset();
    update(Work::Reload);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (!loaded_) return reloadData();
    for (const auto& p : paths) {
        if (auto it = visible_.find(p); it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
    }
    update(Work::Place);
}

void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto it = factories_.find(identifier); it != factories_.end()) return it->second();
    return nullptr;
}

void TableView::registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, c] : visible_) {
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const int r = firstRowEndingBelow(sections_[static_cast<std::size_t>(s)], p.y);
        if (r < numberOfRowsInSection(s) && rectForRowAtIndexPath({s, r}).contains(p)) return IndexPath{s, r};
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [path, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (const auto& [path, cell] : visible_) out.push_back(path);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = headerFooters_.find({section, true});
    return it == headerFooters_.end() ? nullptr : it->second;
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool, TableViewScrollPosition position) {
    if (selected_) {
        if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false);
    }
    selected_ = path;
    if (!path) return;
    if (auto cell = cellForRowAtIndexPath(*path)) cell->setSelected(true);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, false);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool) {
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(false);
    if (selected_ == path) selected_.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
    const Rect r = rectForRowAtIndexPath(path);
    if (r.size.height <= 0 && r.origin.y <= 0 && !(path.section == 0 && path.row == 0)) return;
    double y = r.y();
    if (position == TableViewScrollPosition::Middle) y = r.midY() - frame().height() / 2;
    else if (position == TableViewScrollPosition::Bottom) y = r.maxY() - frame().height();
    else if (position == TableViewScrollPosition::None) return scrollRectToVisible(r, animated);
    setContentOffset(clampedOffset({contentOffset().x, y}), animated);
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

void TableView::userTappedCell(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    if (!path || !allowsSelection) return;
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    // Each answer may have reloaded the table: a row the data no longer has is not selected.
    if (d && (!d->shouldHighlightRowAtIndexPath(*this, *path) || !holdsRow(*path))) return;
    const std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, *path) : path;
    if (!target || !holdsRow(*target)) return;
    if (selected_ && *selected_ != *target) {
        const IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (d) d->didDeselectRowAtIndexPath(*this, old);
        if (!holdsRow(*target)) return;
    }
    selected_ = target;
    if (auto c = cellForRowAtIndexPath(*target)) c->setSelected(true);
    if (d) d->didSelectRowAtIndexPath(*this, *target);
}

bool TableView::confirmDeletionOfRow(IndexPath path) {
    auto ds = dataSource.lock();
    if (!ds || !holdsRow(path)) return false;
    auto keep = shared_from_this();
    // Either answer may have reloaded the table: a row the data no longer has is not deleted.
    if (!ds->canEditRowAtIndexPath(*this, path) || !holdsRow(path)) return false;
    auto d = delegate_.lock();
    if (d && d->editingStyleForRowAtIndexPath(*this, path) != TableViewCellEditingStyle::Delete) return false;
    if (!holdsRow(path)) return false;
    ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

void TableView::layoutSubviews() {
    if (!loaded_) reloadData();
    else update(Work::LayOut);
}

void TableView::setFrame(Rect f) {
    const bool resized = f.size != frame().size;
    ScrollView::setFrame(f);
    if (resized && loaded_) update(Work::Place);
}

void TableView::contentOffsetDidChange() {
    if (loaded_) update(Work::LayOut);
}

}  // namespace ui

// The cost of drawing a screen and of laying out a long table through the toolkit, next to the same
// work written directly against cairo and pango: the same cards, texts and badges drawn by hand, and
// the same rows placed and their texts measured by hand.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/PairInTurns.h"
#include "platform/render/FontMap.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr int kCards = 33;
constexpr double kRowHeight = 44;
constexpr double kPi = std::numbers::pi;

// The toolkit measures text with pango, as every program that lays out views does.
[[maybe_unused]] const bool kMeasurerInstalled = (render::PangoTextMeasurer::install(), true);

std::string cardText(int i) { return "第 " + std::to_string(i + 1) + " 行 Row " + std::to_string(i + 1); }
double cardY(int i) { return 10 + i * 20.0; }

// 100 views: rows of a coloured card (rounded, bordered) holding a label and a round badge, as a
// typical list screen.
std::shared_ptr<ui::View> hundredViewScreen() {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, kWidth, kHeight});
    root->setBackgroundColor(ui::Color::whiteColor());
    for (int i = 0; i < kCards; ++i) {
        auto card = std::make_shared<ui::View>(ui::Rect{10, cardY(i), kWidth - 20, 18});
        card->setBackgroundColor(ui::Color::rgb255(230, 236, 245));
        card->layer().cornerRadius = 4;
        card->layer().borderWidth = 0.5;
        card->layer().borderColor = ui::Color::blackColor();
        auto label = std::make_shared<ui::Label>(ui::Rect{6, 0, 200, 18});
        label->setFont(ui::Font::systemFontOfSize(12));
        label->setText(cardText(i));
        card->addSubview(label);
        auto badge = std::make_shared<ui::View>(ui::Rect{kWidth - 44, 4, 10, 10});
        badge->setBackgroundColor(ui::Color::rgb255(255, 102, 0));
        badge->layer().cornerRadius = 5;
        card->addSubview(badge);
        root->addSubview(card);
    }
    return root;  // 1 + 33 * 3 = 100 views
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

PangoFontDescription* fontOfSize(double size) {
    PangoFontDescription* description = pango_font_description_from_string(render::TextLayout::fontFamilies);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

void renderOurs(benchmark::State& state) {
    auto screen = hundredViewScreen();
    render::Renderer renderer;
    for (auto _ : state) {
        auto picture = renderer.render(screen, kScale);
        benchmark::DoNotOptimize(picture);
    }
}

// The same picture, drawn by hand: one surface, one layout, every shape and text placed directly,
// with the fonts the renderer draws with.
void renderDirectly(benchmark::State& state) {
    PangoFontDescription* font = fontOfSize(12);
    PangoContext* context = pango_font_map_create_context(render::FontMap::forThisThread());
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                              static_cast<int>(kHeight * kScale));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        pango_cairo_update_context(cr, context);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, font);
        for (int i = 0; i < kCards; ++i) {
            const double x = 10, y = cardY(i), w = kWidth - 20, h = 18;
            roundedRect(cr, x, y, w, h, 4);
            cairo_set_source_rgb(cr, 230 / 255.0, 236 / 255.0, 245 / 255.0);
            cairo_fill(cr);
            const std::string text = cardText(i);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x + 6, y + (h - static_cast<double>(logical.height) / PANGO_SCALE) / 2);
            pango_cairo_show_layout(cr, layout);
            cairo_new_path(cr);
            cairo_arc(cr, kWidth - 44 + 5 + x, y + 4 + 5, 5, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 1, 102 / 255.0, 0);
            cairo_fill(cr);
            roundedRect(cr, x + 0.25, y + 0.25, w - 0.5, h - 0.5, 3.75);
            cairo_set_line_width(cr, 0.5);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
        }
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
    g_object_unref(context);
    pango_font_description_free(font);
}

std::string rowTitle(int row) { return "Row " + std::to_string(row); }
std::string rowDetail(int row) { return "详情 " + std::to_string(row); }

class NumberedRows : public ui::TableViewDataSource {
public:
    explicit NumberedRows(int count) : count_(count) {}
    int numberOfRowsInSection(ui::TableView&, int) override { return count_; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText(rowTitle(path.row));
        cell->detailTextLabel()->setText(rowDetail(path.row));
        return cell;
    }

private:
    int count_;
};

// The row count is the benchmark's argument.
int rowCount(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Heights as most of the app's tables answer them, one per row: the common height for most rows, more
// for some (a message of two lines, a group's first entry).
double heightOfRow(int row) { return row % 5 == 0 ? 64 : kRowHeight; }

class RowHeights : public ui::TableViewDelegate {
public:
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return heightOfRow(path.row);
    }
};

void layOutTable(benchmark::State& state, const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    auto rows = std::make_shared<NumberedRows>(rowCount(state));
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, kWidth, kHeight});
    table->dataSource = rows;
    table->setDelegate(delegate);
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}

// No delegate: every row takes the table's row height.
void tableLayoutOurs(benchmark::State& state) { layOutTable(state, nullptr); }
// A delegate answers each row's height.
void tableLayoutHeightPerRowOurs(benchmark::State& state) { layOutTable(state, std::make_shared<RowHeights>()); }

struct RowPlace {
    double y = 0, height = 0;
};

// The same result by hand: every row's place as `placeRows` gives it, and the title and detail of
// each visible row measured to stack them in the middle of their row. Its memory is kept from one
// iteration to the next, as the table keeps its own between reloads: the places of the rows, the
// visible rows' results and the two layouts are made once and refilled.
void layOutByHand(benchmark::State& state, void (*placeRows)(std::vector<RowPlace>& places)) {
    PangoContext* context = pango_font_map_create_context(render::FontMap::forThisThread());
    PangoFontDescription* titleFont = fontOfSize(17);
    PangoFontDescription* detailFont = fontOfSize(12);
    PangoLayout* title = pango_layout_new(context);
    PangoLayout* detail = pango_layout_new(context);
    pango_layout_set_font_description(title, titleFont);
    pango_layout_set_font_description(detail, detailFont);
    const int rows = rowCount(state);
    std::vector<RowPlace> places(static_cast<std::size_t>(rows));
    std::vector<double> titleY;
    for (auto _ : state) {
        placeRows(places);
        titleY.clear();
        for (int row = 0; row < rows && places[static_cast<std::size_t>(row)].y < kHeight; ++row) {
            const RowPlace& place = places[static_cast<std::size_t>(row)];
            const std::string titleText = rowTitle(row), detailText = rowDetail(row);
            pango_layout_set_text(title, titleText.data(), static_cast<int>(titleText.size()));
            pango_layout_set_text(detail, detailText.data(), static_cast<int>(detailText.size()));
            PangoRectangle titleSize, detailSize;
            pango_layout_get_extents(title, nullptr, &titleSize);
            pango_layout_get_extents(detail, nullptr, &detailSize);
            const double stacked = static_cast<double>(titleSize.height + detailSize.height) / PANGO_SCALE;
            titleY.push_back(place.y + (place.height - stacked) / 2);
        }
        benchmark::DoNotOptimize(titleY.data());
    }
    g_object_unref(title);
    g_object_unref(detail);
    pango_font_description_free(titleFont);
    pango_font_description_free(detailFont);
    g_object_unref(context);
}

void tableLayoutDirectly(benchmark::State& state) {
    layOutByHand(state, [](std::vector<RowPlace>& places) {
        for (std::size_t row = 0; row < places.size(); ++row) places[row] = {static_cast<double>(row) * kRowHeight, kRowHeight};
    });
}

void tableLayoutHeightPerRowDirectly(benchmark::State& state) {
    layOutByHand(state, [](std::vector<RowPlace>& places) {
        double y = 0;
        for (std::size_t row = 0; row < places.size(); ++row) {
            const double height = heightOfRow(static_cast<int>(row));
            places[row] = {y, height};
            y += height;
        }
    });
}

constexpr int kTurns = 3;

const bool kRender = benchsupport::registerPairInTurns("Render100Views", renderOurs, renderDirectly, {kTurns, 100});
// A list much longer than the screen: the rows it doesn't show must cost little next to the ones it
// does, with one height for all (no delegate) and with a delegate that answers each row's, as most
// of the app's tables have.
// Many short turns a side rather than a few long ones: one turn that meets a busy moment of the
// machine does not move the median.
constexpr int kTableTurns = 9;
const bool kTableLayout = [] {
    for (const auto& [rows, iterations] : {std::pair{1000, 300}, std::pair{10000, 300}, std::pair{100000, 150}}) {
        const benchsupport::Turns turns{kTableTurns, iterations};
        const auto withRows = [rows](benchmark::internal::Benchmark* b) { b->Arg(rows); };
        benchsupport::registerPairInTurns("TableLayout", tableLayoutOurs, tableLayoutDirectly, turns, withRows);
        benchsupport::registerPairInTurns("TableLayoutHeightPerRow", tableLayoutHeightPerRowOurs,
                                          tableLayoutHeightPerRowDirectly, turns, withRows);
    }
    return true;
}();

}  // namespace

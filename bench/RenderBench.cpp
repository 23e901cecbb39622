// The cost of drawing a screen and of laying out a long table, next to the cheapest thing cairo
// can do to a picture of the same size: fill it with one colour.
#include <cairo.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;

// 100 views: rows of a coloured card (rounded, bordered) holding a label, as a typical list screen.
std::shared_ptr<ui::View> hundredViewScreen() {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, kWidth, kHeight});
    root->setBackgroundColor(ui::Color::whiteColor());
    for (int i = 0; i < 33; ++i) {
        auto card = std::make_shared<ui::View>(ui::Rect{10, 10 + i * 20.0, kWidth - 20, 18});
        card->setBackgroundColor(ui::Color::rgb255(230, 236, 245));
        card->layer().cornerRadius = 4;
        card->layer().borderWidth = 0.5;
        auto label = std::make_shared<ui::Label>(ui::Rect{6, 0, 200, 18});
        label->setFont(ui::Font::systemFontOfSize(12));
        label->setText("第 " + std::to_string(i + 1) + " 行 Row " + std::to_string(i + 1));
        card->addSubview(label);
        auto badge = std::make_shared<ui::View>(ui::Rect{kWidth - 44, 4, 10, 10});
        badge->setBackgroundColor(ui::Color::rgb255(255, 102, 0));
        badge->layer().cornerRadius = 5;
        card->addSubview(badge);
        root->addSubview(card);
    }
    return root;  // 1 + 33 * 3 = 100 views
}

void plainFill(benchmark::State& state) {
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                              static_cast<int>(kHeight * kScale));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
}

void renderOurs(benchmark::State& state) {
    auto screen = hundredViewScreen();
    render::Renderer renderer;
    for (auto _ : state) {
        auto picture = renderer.render(screen, kScale);
        benchmark::DoNotOptimize(picture);
    }
}

class ThousandRows : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return 1000; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        cell->detailTextLabel()->setText("详情 " + std::to_string(path.row));
        return cell;
    }
};

void tableLayoutOurs(benchmark::State& state) {
    auto rows = std::make_shared<ThousandRows>();
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, kWidth, kHeight});
    table->dataSource = rows;
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}

}  // namespace

BENCHMARK(renderOurs)->Name("Render100Views/ours");
BENCHMARK(plainFill)->Name("Render100Views/baseline");
BENCHMARK(tableLayoutOurs)->Name("TableLayout1000Rows/ours");
BENCHMARK(plainFill)->Name("TableLayout1000Rows/baseline");

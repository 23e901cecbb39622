// Writes a picture of every sample screen, so that a person can look at what the toolkit and the
// app draw: vorndal_snapshots [folder]   (default: build/snapshots)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/render/DecodedImages.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// Pictures are for people to look at and pass on, unlike the app's own files, which stay private.
bool readableByAll(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::error_code ec;
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: vorndal_snapshots [folder]   (default: build/snapshots)\n";
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? argv[1] : "build/snapshots";
    render::PangoTextMeasurer::install();
    render::DecodedImages::install();
    // Sample screens store what they show (messages, defaults): they do it in a scratch sandbox of
    // their own, never in the app's files.
    std::string scratch = (std::filesystem::temp_directory_path() / "vorndal-snapshots-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) {
        std::cerr << "no scratch folder could be made\n";
        return 1;
    }
    ::setenv("VORNDAL_HOME", scratch.c_str(), 1);
    auto screens = snapshots::sampleScreens();
    std::stable_sort(screens.begin(), screens.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    int failures = 0;
    for (const auto& screen : screens) {
        // Every screen starts from the same phone.
        ui::Screen::mainScreen().setSize({375, 667});
        ui::Screen::mainScreen().setScale(2);
        render::Renderer renderer;
        const auto path = folder / (screen.name + ".png");
        auto view = screen.build ? screen.build() : nullptr;
        if (view && renderer.renderToPNG(view, path) && readableByAll(path)) {
            std::cout << path.string() << "\n";
        } else {
            std::cerr << "could not draw " << screen.name << "\n";
            ++failures;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}

/*
 * Checks which fonts Pango picks through the renderer's font map: the families the map lists, and,
 * through fontsOfRuns, the file, hinting and emboldening that fontconfig settled on for each
 * shaped run of text. fontsOfRuns lays out one line in a layout made from
 * FontMap::forThisThread(), walks the runs of that line and copies each run's fontconfig pattern
 * into a RunFont. The tests compare those records with the installed font files, in both regular
 * and bold weight.
 */
#include "platform/render/FontMap.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <fontconfig/fontconfig.h>

#include <set>
#include <string>
#include <vector>

namespace {

// What fontconfig resolved for one run of shaped text.
struct RunFont {
    std::string text;
    std::string file;
    // These defaults stand when the pattern lacks the property. A missing hinting entry reads as
    // on and a missing emboldening entry reads as off, so an absent entry fails the tests that
    // expect the opposite.
    bool hinting = true;
    bool embolden = false;
};

std::vector<RunFont> fontsOfRuns(const std::string& text, bool bold) {
    // The context comes from this thread's font map rather than Pango's default one, so every font
    // resolved below comes from that map.
    PangoContext* context = pango_font_map_create_context(render::FontMap::forThisThread());
    PangoLayout* layout = pango_layout_new(context);
    // WenQuanYi Micro Hei is asked for first, with sans-serif as the family to fall back on, at 17
    // pixels.
    PangoFontDescription* description = pango_font_description_from_string("WenQuanYi Micro Hei,sans-serif 17px");
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), -1);
    std::vector<RunFont> runs;
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(item->analysis.font));
        RunFont font;
        // offset and length are byte counts into the UTF-8 string that was passed in, so substr
        // cuts out exactly the run's characters.
        font.text = text.substr(static_cast<std::size_t>(item->offset), static_cast<std::size_t>(item->length));
        FcChar8* file = nullptr;
        // The string belongs to the pattern; it is copied into the std::string here, before the
        // layout and its fonts are released.
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) font.file = reinterpret_cast<char*>(file);
        FcBool flag = FcTrue;
        if (FcPatternGetBool(pattern, FC_HINTING, 0, &flag) == FcResultMatch) font.hinting = flag;
        // Each flag is seeded with its default before the lookup, so a failed lookup leaves the
        // field as RunFont set it.
        flag = FcFalse;
        if (FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &flag) == FcResultMatch) font.embolden = flag;
        runs.push_back(font);
    }
    // Everything is released in the reverse order of creation; the returned runs hold only copied
    // strings and bools.
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    return runs;
}

constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TEST(FontMapTest, OffersOnlyTheTwoPinnedFamiliesWhateverElseIsInstalled) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(render::FontMap::forThisThread(), &families, &count);
    // Pango adds its generic names to any font map; they resolve among the fonts there are.
    const std::set<std::string> generic{"Monospace", "Sans", "Serif", "System-ui"};
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Only names outside Pango's generic set are kept, so the comparison sees just the
        // families the map itself was given.
        if (!generic.contains(pango_font_family_get_name(families[i]))) names.insert(pango_font_family_get_name(families[i]));
    }
    g_free(families);
    // The collection holds a proportional and a monospaced face.
    EXPECT_EQ(names, (std::set<std::string>{"DejaVu Sans", "WenQuanYi Micro Hei", "WenQuanYi Micro Hei Mono"}));
}

TEST(FontMapTest, ChineseAndLatinComeUnhintedFromWenQuanYiAndBoldIsEmboldened) {
    // Both weights must come out of the same single file; only the emboldening flag may follow the
    // weight.
    for (const bool bold : {false, true}) {
        // One run per script, each in the same face.
        for (const auto& run : fontsOfRuns("中国移动 Hello ¥12.50", bold)) {
            EXPECT_EQ(run.file, kWenQuanYi) << run.text;
            // The font's package turns hinting off; it has no bold face of its own.
            EXPECT_FALSE(run.hinting) << run.text;
            EXPECT_EQ(run.embolden, bold) << run.text;
        }
    }
}

TEST(FontMapTest, WhatWenQuanYiLacksFallsBackToDejaVuSansInItsOwnWeight) {
    const struct {
        bool bold;
        const char* file;
    } cases[] = {
        {false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    for (const auto& c : cases) {
        // Exactly two runs are expected: the Chinese characters with the space in WenQuanYi, then
        // the emoji on its own.
        const auto runs = fontsOfRuns("话费 \xF0\x9F\x98\x80", c.bold);  // U+1F600
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].file, kWenQuanYi);
        EXPECT_EQ(runs[1].text, "\xF0\x9F\x98\x80");
        EXPECT_EQ(runs[1].file, c.file);
        // The bold case names DejaVu's separate bold file, so the fallback uses a real bold face
        // and no synthetic emboldening is asked for.
        EXPECT_FALSE(runs[1].embolden);
    }
}

}  // namespace

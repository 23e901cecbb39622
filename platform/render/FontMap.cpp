#include "platform/render/FontMap.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>

namespace render {
namespace {

// Folders are named rather than files so that fontconfig reads its caches of them (fc-cache keeps
// them up to date as packages come and go) instead of parsing the fonts at every start; only the
// files accepted below are used of them.
constexpr const char* kConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/wqy/wqy-microhei.ttc</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf</glob>
    </acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
  <alias>
    <family>sans-serif</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
  <match target="font">
    <test name="family"><string>WenQuanYi Micro Hei</string></test>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FontMapDeleter {
    void operator()(PangoFontMap* map) const { g_object_unref(map); }
};

FcConfig* configuration() {
    static const std::unique_ptr<FcConfig, ConfigDeleter> config = [] {
        std::unique_ptr<FcConfig, ConfigDeleter> made(FcConfigCreate());
        FcConfigParseAndLoadFromMemory(made.get(), reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue);
        FcConfigBuildFonts(made.get());
        FcConfigSetCurrent(made.get());
        return made;
    }();
    return config.get();
}

}  // namespace

PangoFontMap* FontMap::forThisThread() {
    thread_local const std::unique_ptr<PangoFontMap, FontMapDeleter> map = [] {
        // First, so that the font map's own start finds it current (see the class).
        FcConfig* config = configuration();
        std::unique_ptr<PangoFontMap, FontMapDeleter> made(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made.get()), config);
        return made;
    }();
    return map.get();
}

}  // namespace render

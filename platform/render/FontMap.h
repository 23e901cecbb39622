#pragma once

typedef struct _PangoFontMap PangoFontMap;

namespace render {

// The fonts pictures are drawn and measured with, and no others: WenQuanYi Micro Hei (the pinned
// package fonts-wqy-microhei), then DejaVu Sans (fonts-dejavu-core) as "sans-serif" for what it
// lacks. A character neither has shows as a box, whatever else the machine has installed, so a
// picture and every text metric are the same on each machine with those two packages.
//
// Its fontconfig configuration is the process's own, read from fontconfig's caches of the two
// fonts' folders: nothing sorts the machine's other fonts. The rules kept from the system's
// configuration are the ones that change how these fonts draw: WenQuanYi Micro Hei unhinted (as
// its package configures it) and bold made by emboldening a face that has no bold of its own.
//
// It is also made fontconfig's current configuration, before the first font map: pango holds each
// font map's first text until a current configuration exists, and would otherwise have fontconfig
// read the machine's whole configuration for it (milliseconds of every start). The web engine
// draws its pages in processes of its own, which keep the system's configuration.
class FontMap {
public:
    // This thread's font map (pango's font maps are not thread-safe; the configuration is shared).
    static PangoFontMap* forThisThread();
};

}  // namespace render

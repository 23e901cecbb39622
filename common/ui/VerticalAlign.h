#pragma once

#include "platform/ui/Label.h"

// Pushes the text of a label of fixed line count to its top or bottom by padding it with empty
// lines (a line end and a blank each) up to the label's number of lines.
class VerticalAlign {
public:
    // Appends "\n " once per line the text leaves free.
    static void alignTop(ui::Label& label);
    // Puts " \n" in front once per line the text leaves free.
    static void alignBottom(ui::Label& label);
};

/*
 * Builds the views of the SDK's account forms and updates their look while the user types. Each
 * builder adds its views to the given parent and returns them for the caller to keep; fieldRow
 * makes three sibling views rather than nesting them. prepareFields, showEditing and endEditing
 * act on a screen's list of FramedField entries, matching a field by address.
 */
#include "sdk/account/AccountFormParts.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "sdk/core/QuollUtil.h"

namespace {

// Serves as the background of both the title bar and the code button.
constexpr ui::Color kBarColour = ui::Color::rgb255(22, 142, 224);
constexpr ui::Color kConfirmColour = ui::Color::rgb255(255, 126, 0);
constexpr double kIconSize = 24;

// The colour stays underneath the bundle image, so the button still shows its colour when the
// image is missing; its title turns light grey while disabled.
std::shared_ptr<ui::Button> roundedButton(ui::View& parent, ui::Rect frame, const std::string& title, ui::Color colour,
                                          const char* image) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(220, 220, 220), ui::ControlStateDisabled);
    button->setBackgroundColor(colour);
    button->setBackgroundImage(QuollUtil::imagesNamedFromCustomBundle(image), ui::ControlStateNormal);
    button->layer().cornerRadius = 4;
    parent.addSubview(button);
    return button;
}

}  // namespace

std::shared_ptr<ui::ImageView> AccountFormParts::titleBar(ui::View& root) {
    auto bar = std::make_shared<ui::ImageView>(ui::Rect{0, 0, root.bounds().width(), kBarHeight});
    bar->setBackgroundColor(kBarColour);
    root.addSubview(bar);
    return bar;
}

std::shared_ptr<ui::Button> AccountFormParts::backButton(ui::View& root) {
    // At y 20 with height 44 it ends at 64, the bar's bottom (kBarHeight).
    auto back = std::make_shared<ui::Button>(ui::Rect{0, 20, 60, 44});
    const auto arrow = QuollUtil::imagesNamedFromCustomBundle("quoll_back_up.png");
    back->setImage(arrow, ui::ControlStateNormal);
    back->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_back_down.png"), ui::ControlStateHighlighted);
    // The arrow fills the button, so a title would be drawn across it; words only stand in for it.
    if (!arrow) {
        back->setTitle("返回", ui::ControlStateNormal);
        back->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    }
    root.addSubview(back);
    return back;
}

AccountFormParts::FieldRow AccountFormParts::fieldRow(ui::View& parent, ui::Rect frame, const std::string& placeholder) {
    FieldRow row;
    // Frame, icon and field are siblings in `parent`, added in this order so the icon and field
    // draw above the frame; resizing the frame later leaves them in place.
    row.frame = std::make_shared<ui::ImageView>(frame);
    row.frame->setBackgroundColor(ui::Color::whiteColor());
    row.frame->layer().borderWidth = 1;
    row.frame->layer().borderColor = ui::Color::rgb255(204, 204, 204);
    row.frame->layer().cornerRadius = 4;
    parent.addSubview(row.frame);
    // Centres the icon vertically: a 44-point row at y 100 puts it at y 110.
    const double iconTop = frame.y() + (frame.height() - kIconSize) / 2;
    row.icon = std::make_shared<ui::ImageView>(ui::Rect{frame.x() + 10, iconTop, kIconSize, kIconSize});
    parent.addSubview(row.icon);
    // The field starts past 10 points of padding, the icon and a 10-point gap, and stops 8 short
    // of the right edge: frame {20, 100, 280, 44} gives fieldX 64 and width 300 - 64 - 8 = 228.
    const double fieldX = frame.x() + 20 + kIconSize;
    row.field = std::make_shared<ui::TextField>(ui::Rect{fieldX, frame.y(), frame.maxX() - fieldX - 8, frame.height()});
    row.field->placeholder = placeholder;
    row.field->font = ui::Font::systemFontOfSize(15);
    row.field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    parent.addSubview(row.field);
    return row;
}

std::shared_ptr<ui::Button> AccountFormParts::confirmButton(ui::View& parent, ui::Rect frame, const std::string& title) {
    return roundedButton(parent, frame, title, kConfirmColour, "quoll_OK_Icon.png");
}

std::shared_ptr<ui::Button> AccountFormParts::codeButton(ui::View& parent, ui::Rect frame, const std::string& title) {
    auto button = roundedButton(parent, frame, title, kBarColour, "authbackground.png");
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    return button;
}

void AccountFormParts::prepareFields(const std::vector<FramedField>& fields,
                                     const std::shared_ptr<ui::TextFieldDelegate>& delegate) {
    // The tag advances for every entry, field or not, so an entry's tag follows its place in the
    // list: the third entry's field gets 300.
    int tag = 100;
    for (const FramedField& entry : fields) {
        if (entry.field) {
            entry.field->tag = tag;
            entry.field->delegate = delegate;
        }
        if (entry.frame) entry.frame->setImage(QuollUtil::imagesNamedFromCustomBundle(std::string(entry.image) + ".png"));
        tag += 100;
    }
}

void AccountFormParts::showEditing(const std::vector<FramedField>& fields, const ui::TextField& field, bool editing,
                                   double widen) {
    for (const FramedField& entry : fields) {
        if (entry.field.get() != &field || !entry.frame) continue;
        const std::string image = std::string(entry.image) + (editing ? "_select" : "") + ".png";
        entry.frame->setImage(QuollUtil::imagesNamedFromCustomBundle(image));
        // Growth is even on both sides: widen 5 moves x left by 5 and adds 10 to the width, and
        // the ending call takes the same away, so a frame keeps its size only if each start and
        // end pass the same widen.
        const double grow = editing ? widen : -widen;
        ui::Rect rect = entry.frame->frame();
        rect.origin.x -= grow;
        rect.size.width += 2 * grow;
        entry.frame->setFrame(rect);
    }
}

void AccountFormParts::endEditing(const std::vector<FramedField>& fields) {
    for (const FramedField& entry : fields) {
        if (entry.field) entry.field->resignFirstResponder();
    }
}

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

// The form of the passport's password screens (forgot password, change password): a top bar with a
// back button and a title, rows of icon, editing marker and text field closed by a line each, and a
// submit button below them, all on a background view inside a scroll view that fills the screen.
// It gives the fields their editing look and makes room for the keyboard; what the buttons do is the
// screen's. The view tree owns the views; the screen keeps the form, which follows the keyboard for
// as long as it lives. Main thread only.
class PassportForm : public ui::TextFieldDelegate, public std::enable_shared_from_this<PassportForm> {
public:
    struct Row {
        std::string icon;
        std::string placeholder;
        bool secureTextEntry = false;
        ui::KeyboardType keyboardType = ui::KeyboardType::Default;
        bool clearButtonWhileEditing = false;
        // Room left free at the row's right end for a control beside the field.
        double trailingSpace = 0;
    };

    static constexpr double kRowHeight = 48;

    // Builds the form into the screen's view, rows in order.
    static std::shared_ptr<PassportForm> build(const std::shared_ptr<ui::View>& view, const std::string& title,
                                               const std::vector<Row>& rows);

    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    // Holds every control of the form.
    std::shared_ptr<ui::ImageView> bgImageView() const { return bgImageView_.lock(); }
    // Transparent, as large as the background, under the top bar and the rows; shown while the keyboard is up.
    std::shared_ptr<ui::Button> shadeButton() const { return shadeButton_.lock(); }
    std::shared_ptr<ui::Button> backButton() const { return backButton_.lock(); }
    std::shared_ptr<ui::Button> submitButton() const { return submitButton_.lock(); }
    std::shared_ptr<ui::TextField> field(std::size_t row) const;
    // The 1-point marker beside a field that shows whether it is being edited.
    std::shared_ptr<ui::ImageView> promptLine(std::size_t row) const;
    // Where a row begins, in the background view.
    double rowTop(std::size_t row) const;

    // Ends editing in every field.
    void cancelInput();

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    void layOut(ui::View& view, const std::string& title, const std::vector<Row>& rows);
    void observeKeyboard();
    std::shared_ptr<ui::ImageView> promptLineOf(const ui::TextField& field) const;

    std::weak_ptr<ui::View> view_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::ImageView> bgImageView_;
    std::weak_ptr<ui::Button> shadeButton_;
    std::weak_ptr<ui::Button> backButton_;
    std::weak_ptr<ui::Button> submitButton_;
    std::vector<std::weak_ptr<ui::TextField>> fields_;
    std::vector<std::weak_ptr<ui::ImageView>> promptLines_;
    double barHeight_ = 0;
    core::Observation keyboardWillShow_;
    core::Observation keyboardWillHide_;
};

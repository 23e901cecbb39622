// The amount grid built into a channel screen that records what is chosen.
#include "sdk/widgets/DynamicButtonViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// Records the tag of every button the grid chooses, in order, so tests can see both the choice
// made while building and any later press.
class RecordingScreen : public QuollCoinScreen {
public:
    void chooseQuollCoin(const std::shared_ptr<ui::View>& button) override { chosenTags.push_back(button->tag); }
    std::vector<int> chosenTags;
};

core::Value cardsOf(int count) {
    core::Value cards = core::Value::array();
    for (int i = 0; i < count; ++i) {
        // Card i gets ID 100 + i, PRICE 1.5 × (i + 1) and MONEY 10 × (i + 1). Card 2, for example,
        // has ID 102 and price 4.5.
        cards.push_back({{"ID", 100 + i}, {"PRICE", 1.5 * (i + 1)}, {"MONEY", 10 * (i + 1)}, {"CURRENCY_NAME", "币"},
                         {"CARD_NAME", "卡" + std::to_string(i)}, {"PLATMENT_ID", "p" + std::to_string(i)}});
    }
    return cards;
}

struct Built {
    // The screen is built with each Built, so every case starts from an empty view with no
    // recorded choices.
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    ButtonInfoMap map;
    DynamicButtonViewController grid;

    std::vector<std::shared_ptr<ui::Button>> buttons() const {
        std::vector<std::shared_ptr<ui::Button>> found;
        // Subview order is taken as card order; the layout tests index buttons by it.
        for (const auto& view : screen->view()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) found.push_back(button);
        return found;
    }
    // The frame label is found by its tag, 999, whether it is a plain view or the label shown when
    // there are no cards.
    std::shared_ptr<ui::View> frameLabel() const { return screen->view()->viewWithTag(999); }
};

std::unique_ptr<Built> build(const core::Value& cards, double screenHeight = 568) {
    // The main screen's height changes the row spacing (see the 480 case below), so it must be set
    // before the buttons are built.
    ui::Screen::mainScreen().setSize({320, screenHeight});
    auto built = std::make_unique<Built>();
    // The frame label ends up at (20, 128) with width 280, which matches the first, second and
    // fourth values passed here.
    built->grid.initiPhoneBackgroundLabelPosition(20, 128, 10, 280);
    built->grid.initiPadBackgroundLabelPosition(105, 250, 10, 10);
    built->grid.cookButtons(cards, built->map, built->screen);
    return built;
}

}  // namespace

TEST(DynamicButtonViewController, LaysOutThreeButtonsARowAndChoosesTheFirstCard) {
    struct Case {
        int cards;
        double screenHeight;
        double labelHeight;
        std::vector<double> rowOffsets;  // of each row's buttons below the frame's y
    };
    // Seven cards make three rows and a 260-point-high label, while one to three cards make one
    // row of height 100. On a 480-high screen the rows sit at 5, 70 and 135 instead of 20, 100 and
    // 180.
    const Case cases[] = {
        {7, 568, 260, {20, 100, 180}},
        {7, 480, 260, {5, 70, 135}},
        {3, 568, 100, {20}},
        {1, 568, 100, {20}},
    };
    for (const auto& c : cases) {
        const auto built = build(cardsOf(c.cards), c.screenHeight);
        EXPECT_EQ(built->screen->view()->frame(), ui::Rect(0, 0, 320, c.screenHeight));
        EXPECT_EQ(built->frameLabel()->frame(), ui::Rect(20, 128, 280, c.labelHeight)) << c.cards;
        const auto buttons = built->buttons();
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.cards));
        for (int i = 0; i < c.cards; ++i) {
            // The column comes from i % 3. Card 4, for example, is in column 1, so x = 20 + 100 =
            // 120, and in row 1, so y = 128 + 100 = 228 on the 568 screen.
            const double x = 20 + std::vector<double>{20, 100, 180}[i % 3];
            EXPECT_EQ(buttons[i]->frame(), ui::Rect(x, 128 + c.rowOffsets[i / 3], 60, 60)) << c.cards << " #" << i;
            EXPECT_EQ(buttons[i]->tag, 100 + i);
        }
        EXPECT_EQ(built->map.size(), static_cast<std::size_t>(c.cards));
        // Building makes exactly one choice, the first card (tag 100), and fPayMoney then holds
        // that card's price, 1.5.
        EXPECT_EQ(built->screen->chosenTags, std::vector<int>{100}) << "the first card is chosen";
        EXPECT_FLOAT_EQ(built->grid.fPayMoney(), 1.5f);
    }
}

TEST(DynamicButtonViewController, WithoutCardsSaysSoAndChoosesNothing) {
    // Both an empty array and a null value count as having no cards.
    for (const auto& cards : {core::Value::array(), core::Value()}) {
        const auto built = build(cards);
        const auto label = std::dynamic_pointer_cast<ui::Label>(built->frameLabel());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame(), ui::Rect(20, 128, 280, 100));
        EXPECT_EQ(label->text(), "没有卡面值");
        EXPECT_TRUE(built->buttons().empty());
        EXPECT_TRUE(built->map.empty());
        EXPECT_TRUE(built->screen->chosenTags.empty());
        EXPECT_EQ(built->grid.fPayMoney(), 0);
    }
}

TEST(DynamicButtonViewController, PressingAButtonChoosesItsCard) {
    const auto built = build(cardsOf(4));
    // Pressing the third button, tag 102, adds a second choice after the one made while building.
    built->buttons()[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(built->screen->chosenTags, (std::vector<int>{100, 102}));
    // The map is keyed by the card's ID written as a string.
    const ButtonDataObject& card = built->map.at("102");
    EXPECT_EQ(card.cardName, "卡2");
    EXPECT_EQ(card.platId, "p2");
    EXPECT_FLOAT_EQ(card.price, 4.5f);
}

TEST(DynamicButtonViewController, MovesTheSeparatorLine) {
    ui::Screen::mainScreen().setSize({320, 568});
    auto screen = std::make_shared<RecordingScreen>();
    // The grid finds this line by tag 2014 and gives it the full screen width, a height of 1 and y
    // = 67 on a 568-high screen.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 300, 100, 2});
    line->tag = 2014;
    screen->view()->addSubview(line);
    ButtonInfoMap map;
    DynamicButtonViewController grid;
    grid.cookButtons(cardsOf(1), map, screen);
    EXPECT_EQ(line->frame(), ui::Rect(0, 67, 320, 1));
}

TEST(ButtonDataObject, ReadsCardsLeniently) {
    // IDs and amounts may be numbers or strings, and 10.9 is cut to 10. A card without ID gets tag
    // 0 and map key "0". Two cards with ID 5 share one entry, and the later one's price, 3, is
    // kept. fPayMoney still uses the first card's own price, the string "2.5".
    const auto built = build(core::Value{{{"ID", 5}, {"MONEY", 10.9}, {"CURRENCY_NAME", "栗栗币"}, {"PRICE", "2.5"}},
                                         {{"ID", "5"}, {"MONEY", "20"}, {"CURRENCY_NAME", "栗栗币"}, {"PRICE", 3}},
                                         {{"MONEY", 1}}});
    const auto buttons = built->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->titleForState(ui::ControlStateNormal), "10\n栗栗币") << "the amount is cut to an integer";
    EXPECT_EQ(buttons[1]->titleForState(ui::ControlStateNormal), "20\n栗栗币");
    EXPECT_EQ(buttons[2]->tag, 0);
    ASSERT_EQ(built->map.size(), 2u);
    EXPECT_FLOAT_EQ(built->map.at("5").price, 3) << "the later card of one id wins";
    EXPECT_TRUE(built->map.contains("0"));
    EXPECT_FLOAT_EQ(built->grid.fPayMoney(), 2.5f) << "the first card's own price";
}

// A button names the card's whole amount; an amount that is no finite number, or whose whole part
// no int holds, cannot be named and its card is not offered.
TEST(DynamicButtonViewController, LeavesOutCardsWhoseAmountCannotBeNamed) {
    struct Case {
        core::Value money;
        bool offered;
    };
    // 1e10 and -3e9 lie outside int's range, as do 1e20, NaN and the infinities, so those cards
    // are dropped. 16777216, -5 and 0 are kept. When card 7 is dropped, card 8 becomes the first
    // card and is the one chosen.
    const Case cases[] = {
        {"1e20", false}, {"nan", false},  {"inf", false},   {"-inf", false}, {1e10, false}, {-3e9, false},
        {"100", true},   {10.9, true},    {-5, true},       {16777216, true}, {0, true},
    };
    for (const auto& c : cases) {
        const auto built = build(core::Value{{{"ID", 7}, {"MONEY", c.money}, {"CURRENCY_NAME", "币"}, {"PRICE", 1}},
                                             {{"ID", 8}, {"MONEY", 10}, {"CURRENCY_NAME", "币"}, {"PRICE", 2}}});
        const auto buttons = built->buttons();
        ASSERT_EQ(buttons.size(), c.offered ? 2u : 1u) << c.money.dump();
        EXPECT_EQ(built->map.contains("7"), c.offered) << c.money.dump();
        EXPECT_EQ(built->screen->chosenTags, std::vector<int>{c.offered ? 7 : 8}) << c.money.dump();
        // One or two cards fit in one row, so the label stays 100 high in every case.
        EXPECT_EQ(built->frameLabel()->frame().height(), 100) << c.money.dump();
    }
}

// Titles keep a margin inside their 60-point button at one size, the amount over the currency.
TEST(DynamicButtonViewController, TitlesFitTheirButtonsWithoutShrinking) {
    // 1000 with the six-character currency is the widest title to fit.
    const auto built = build(core::Value{{{"ID", 1}, {"MONEY", 300}, {"CURRENCY_NAME", "栗栗币"}},
                                         {{"ID", 2}, {"MONEY", 1000}, {"CURRENCY_NAME", "栗栗币"}}});
    for (const auto& button : built->buttons()) {
        button->layoutIfNeeded();
        const auto label = button->titleLabel();
        EXPECT_FALSE(label->adjustsFontSizeToFitWidth);
        EXPECT_EQ(label->effectiveFont().pointSize, label->font().pointSize);
        const ui::Size needed = label->sizeThatFits({0, 0});
        const ui::Rect frame = label->frame();
        EXPECT_GE(frame.x(), 6) << button->tag;
        // A margin of 6 on each side of a 60-point button leaves the title between 6 and 54.
        EXPECT_LE(frame.maxX(), 54) << button->tag;
        EXPECT_GE(frame.width(), needed.width) << button->tag << ": the title is not cut";
        EXPECT_GE(frame.y(), 6) << button->tag;
        EXPECT_LE(frame.maxY(), 54) << button->tag;
    }
}

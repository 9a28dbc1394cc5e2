// The framework's list model and the bases a library model implements.
#include "quil/xul/list_data.h"

#include <gtest/gtest.h>

#include "quil/exception.h"
#include "support/bitmap.h"

namespace {

using namespace Quil;
using namespace Quil::XUL;

// Builds a list in which text and value differ, so a test can tell which of the two a call works
// on: L"A4" becomes the text "$IDS_A4;" with the value "A4". Nothing is selected at first.
SmartPtr<DefaultListData> makeList(std::initializer_list<const wchar_t*> values) {
    SmartPtr<DefaultListData> data(new DefaultListData());
    for (const wchar_t* v : values) data->pushBack(std::wstring(L"$IDS_") + v + L";", v);
    return data;
}

TEST(DefaultListData, GreyingMovesOnlyBetweenNormalAndUnavailable) {
    struct Case {
        int from;
        bool greyed;
        int to;
    };
    // All three states are tried with both flags. Hidden wins over greying: neither flag changes
    // it, so ungreying cannot bring a hidden item back into view.
    const Case cases[] = {
        {ItemNormal, true, ItemUnavailable}, {ItemUnavailable, false, ItemNormal},
        {ItemNormal, false, ItemNormal},     {ItemUnavailable, true, ItemUnavailable},
        {ItemHidden, true, ItemHidden},      {ItemHidden, false, ItemHidden},
    };
    for (const auto& c : cases) {
        auto data = makeList({L"A"});
        data->setState(0, c.from);
        data->setGreyed(0, c.greyed);
        EXPECT_EQ(data->getItem(0).getState(), c.to) << c.from << " greyed " << c.greyed;
        // A hidden item does not count as greyed, even after setGreyed(0, true).
        EXPECT_EQ(data->getItem(0).isGreyed(), c.to == ItemUnavailable);
        // The same through the item itself.
        SmartPtr<DefaultListItem> item(new DefaultListItem(L"l", L"v", c.from));
        item->setGreyed(c.greyed);
        EXPECT_EQ(item->getState(), c.to);
    }
    auto data = makeList({L"A"});
    // A state outside the known ones is refused before anything is stored, so the item is still
    // normal afterwards.
    EXPECT_THROW(data->setState(0, 3), Exception);
    EXPECT_THROW(data->setState(0, -1), Exception);
    EXPECT_EQ(data->getItem(0).getState(), ItemNormal);
}

TEST(DefaultListData, LookupsByValueFindTheFirstAndRaiseKeyErrorOtherwise) {
    auto data = makeList({L"A4", L"Letter", L"A4"});
    // The two A4 items are alike until the later one gets its own label; the text then shows which
    // of them a lookup returned.
    data->setLabel(2, L"second");
    EXPECT_EQ(data->getItem(L"A4").getText(), L"$IDS_A4;");
    data->select(L"A4");
    EXPECT_EQ(data->getSelectedIndex(), 0u);
    EXPECT_EQ(data->indexOf(L"Letter"), 1u);
    // Values are compared with case. indexOf reports a miss as npos, while getItem and select
    // raise KeyError for it.
    EXPECT_EQ(data->indexOf(L"letter"), ListData::npos);
    try {
        data->getItem(L"Ledger");
        // FAIL leaves the test at once, so a missing exception cannot go unnoticed.
        FAIL() << "no KeyError";
    } catch (const KeyError& e) {
        EXPECT_EQ(e.key(), "Ledger");
    }
    EXPECT_THROW(data->select(L"Ledger"), KeyError);
    // The failed select above must leave the earlier selection alone.
    EXPECT_EQ(data->getSelectedIndex(), 0u);
    // With three items, 3 is the first index past the end.
    EXPECT_THROW(data->getItem(std::size_t(3)), Exception);
    EXPECT_THROW(data->setGreyed(7, true), Exception);
    // Texts beyond ASCII read back and compare as they were given.
    data->pushBack(L"\u6a2a", L"Gr\u00f6\u00dfe");
    EXPECT_EQ(data->indexOf(L"Gr\u00f6\u00dfe"), 3u);
    EXPECT_EQ(data->getItem(L"Gr\u00f6\u00dfe").getText(), L"\u6a2a");
    EXPECT_EQ(data->getItem(3).getValue(), L"Gr\u00f6\u00dfe");
    // Selecting by an item takes its value.
    DefaultListItem letter(L"x", L"Letter");
    // The text "x" matches nothing in the list; the item is found by its value alone.
    data->select(letter);
    EXPECT_EQ(data->selectedItem()->getValue(), L"Letter");
}

TEST(DefaultListData, SelectionFollowsInsertionsAndRemovals) {
    auto data = makeList({L"a", L"b", L"c", L"d"});
    EXPECT_EQ(data->getSelectedIndex(), ListData::npos);
    EXPECT_FALSE(data->selectedItem());
    // The selection is an index that has to move with its item. Here c goes from 2 to 1 when a is
    // removed, back to 2 when z is put in front, and stays at 2 when d behind it goes.
    data->select(2);
    data->remove(0);  // before the selection: the same item stays selected
    EXPECT_EQ(data->selectedItem()->getValue(), L"c");
    data->insert(0, SmartPtr<DefaultListItem>(new DefaultListItem(L"z", L"z")));
    EXPECT_EQ(data->selectedItem()->getValue(), L"c");
    data->remove(3);  // after it
    EXPECT_EQ(data->selectedItem()->getValue(), L"c");
    data->remove(data->getSelectedIndex());  // the selected one: none
    EXPECT_EQ(data->getSelectedIndex(), ListData::npos);
    // An index past the end clears the selection when selecting, but is an error when removing.
    data->select(99);  // past the end: none
    EXPECT_EQ(data->getSelectedIndex(), ListData::npos);
    EXPECT_THROW(data->remove(5), Exception);
    EXPECT_EQ(data->getCount(), 2u);
    data->clear();
    EXPECT_EQ(data->getCount(), 0u);
}

TEST(DefaultListData, ItemsCarryImagesAndStayValidWhileHeld) {
    auto data = makeList({L"Sort"});
    SmartPtr<Image> img(new Image(L"chrome://base/content/bitmaps/0201_PS.bmp", testbitmap::make()));
    data->setImage(0, img);
    EXPECT_EQ(data->getItem(0).getImage(), img);
    // This pointer shares ownership of the item, which is why the item and its image can still be
    // read once the list has dropped them.
    SmartPtr<DefaultListItem> kept = data->itemAt(0);
    data->remove(0);
    EXPECT_EQ(kept->getImage()->getAddress(), L"chrome://base/content/bitmaps/0201_PS.bmp");
    // On an empty list itemAt gives null, so callers have to test the result.
    EXPECT_FALSE(data->itemAt(0));
    EXPECT_TRUE(kept->getColour().isDefault());
    EXPECT_FALSE(kept->queryFlag());
}

// A library's list-view model: rows held by value, its own list events.
struct Row : ListViewItem {
    std::wstring name;
    explicit Row(std::wstring n) : name(std::move(n)) {}
    std::wstring getValue() const override { return name; }
    SmartPtr<Image> getImage() const override { return SmartPtr<Image>(); }
    bool queryFlag() const override { return false; }
    Colour getColour() const override { return Colour(); }
    std::wstring getText() const override { return name; }
    int getState() const override { return ItemNormal; }
    // The second column is a fixed text that differs from the name, so the test can tell the
    // columns apart.
    std::vector<std::wstring> getColumnTexts() const override { return {name, L"1 x 2 mm"}; }
};

struct Rows : ListViewData {
    // getItem hands out references into this vector. They end when the vector is reassigned or has
    // to grow, so the rows are filled before any are asked for.
    std::vector<Row> rows;
    // The first row counts as selected from the start, unlike in DefaultListData, which starts
    // with npos.
    std::size_t selected = 0;
    ListItem& getItem(const std::wstring& v) override {
        for (auto& r : rows)
            if (r.name == v) return r;
        throw KeyError(v);
    }
    // The index is not checked here; callers must stay below getCount().
    ListItem& getItem(std::size_t i) override { return rows[i]; }
    std::size_t getCount() const override { return rows.size(); }
    std::size_t getSelectedIndex() const override { return selected; }
    // The new index is stored before the signal goes out, so a listener that asks the model sees
    // the new selection. The other two overloads end up here, which gives one event for each
    // successful selection.
    void select(std::size_t i) override {
        selected = i;
        selectionChanged.emit(ListDataEventArg(this, i, ListDataEventArg::SelectionChanged));
    }
    void select(const std::wstring& v) override {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == v) return select(i);
        throw KeyError(v);
    }
    void select(const ListItem& item) override { select(item.getValue()); }
    std::vector<std::wstring> getColumnHeaders() const override { return {L"$IDS_STB_LISTNAME;", L"$IDS_STB_LISTSIZE;"}; }
};

// Writes each event as one line of text: type, index, and whether a model came with it. Deriving
// from SignalTarget is what lets connect take it.
struct Listener : SignalTarget {
    std::vector<std::string> log;
    void onEvent(ListDataEventArg e) {
        log.push_back(std::to_string(e.getType()) + ":" + std::to_string(e.getIndex()) +
                      (e.getModel() ? " model" : " none"));
    }
};

TEST(ListViewData, ALibraryModelAnnouncesThroughTheBaseSignals) {
    SmartPtr<Rows> rows(new Rows());
    rows->rows = {Row(L"a"), Row(L"b")};
    Listener l;
    rows->selectionChanged.connect(&l, &Listener::onEvent);
    SmartPtr<ListViewData> asView(rows);
    SmartPtr<ListData> asData(rows);
    asData->select(L"b");
    // The 3 is the number of SelectionChanged and the 1 is the index of row b. Comparing the whole
    // log also shows that there was just one event.
    EXPECT_EQ(l.log, (std::vector<std::string>{"3:1 model"}));
    // Converting to a class the object does not have gives null, even though both classes are list
    // models.
    EXPECT_FALSE(SmartPtr<DefaultListData>(asData));
    EXPECT_EQ(asView->getColumnHeaders().size(), 2u);
    // The static_cast holds because the items of this model are Row objects, which derive from
    // ListViewItem.
    EXPECT_EQ(static_cast<ListViewItem&>(asData->getItem(1)).getColumnTexts()[1], L"1 x 2 mm");
}

}  // namespace

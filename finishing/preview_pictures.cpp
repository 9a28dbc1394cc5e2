/*
 * Swaps the bitmaps of the finishing lists when an option changes. The handlers work out a file
 * name from the orientation, the N-up value and the two-sided mode, by joining letters or from the
 * tables here. They hand it to loadPicture, in most cases through setItemPicture, which finds the
 * item by its value. A missing list, model, item or image ends the step and leaves the old picture
 * in place. UpdateNupImages also greys the direction items that the N-up value does not offer.
 */
#include <string>
#include <vector>

#include "finishing/finishing_plugin.h"
#include "quil/xul/toolkit.h"

namespace Quil::XUL {

namespace {

const wchar_t kBitmaps[] = L"chrome://base/content/bitmaps/";

struct ItemPicture {
    const wchar_t* value;
    const wchar_t* letter;
};

// The letter follows the orientation in the file name: Group in portrait gives 0201_PG.bmp.
const ItemPicture kCopyHandling[] = {{L"Sort", L"S"}, {L"Group", L"G"}, {L"RotatedSort", L"A"}};
// Here the letter comes before the orientation: LongEdge in portrait gives 0202_LP.bmp.
const ItemPicture kTwoSided[] = {{L"None", L"1"}, {L"LongEdge", L"L"}, {L"ShortEdge", L"S"}, {L"Booklet", L"B"}};

struct NupPicture {
    const wchar_t* value;
    const wchar_t* portrait;
    const wchar_t* landscape;
};

const NupPicture kNup[] = {
    {L"None", L"0203_1P.bmp", L"0203_1L.bmp"},     {L"_2in1", L"0203_2P.bmp", L"0203_2L.bmp"},
    {L"_4in1", L"0203_4P.bmp", L"0203_4L.bmp"},    {L"_6in1", L"0203_6P.bmp", L"0203_6L.bmp"},
    {L"_8in1", L"0203_8P.bmp", L"0203_8L.bmp"},    {L"_9in1", L"0203_9P.bmp", L"0203_9L.bmp"},
    {L"_16in1", L"0203_16P.bmp", L"0203_16L.bmp"},
};

// The direction items by position; page-order picture k goes to the k-th.
const wchar_t* const kDirections[] = {L"L2R", L"R2L", L"L2RC", L"R2LC"};
// Must equal the length of kDirections, and no picture list in pageOrders may be longer, because
// UpdateNupImages indexes kDirections by picture.
constexpr std::size_t kDirectionCount = 4;

// The length of a picture list is also the number of directions offered, so portrait and landscape
// of one row need the same length.
struct PageOrder {
    std::vector<const wchar_t*> values;  // N-up values of the row
    std::vector<const wchar_t*> portrait;
    std::vector<const wchar_t*> landscape;
};

const std::vector<PageOrder>& pageOrders() {
    // Built on the first call and kept until the program ends, so the pointers pageOrderOf returns
    // stay valid.
    static const std::vector<PageOrder> orders = {
        {{L"None", L"_2in1"}, {L"D_PL2R.bmp", L"D_PR2L.bmp"}, {L"D_LT2B.bmp", L"D_LB2T.bmp"}},
        {{L"_4in1"},
         {L"D_PL4R.bmp", L"D_PR4L.bmp", L"D_PL4RC.bmp", L"D_PR4LC.bmp"},
         {L"D_LL4R.bmp", L"D_LR4L.bmp", L"D_LL4RC.bmp", L"D_LR4LC.bmp"}},
        {{L"_6in1", L"_8in1"}, {L"D_PL68R.bmp"}, {L"D_LL68R.bmp"}},
        {{L"_9in1", L"_16in1"}, {L"D_PL916R.bmp"}, {L"D_LL916R.bmp"}},
    };
    return orders;
}

const PageOrder* pageOrderOf(const std::wstring& nup) {
    for (const PageOrder& order : pageOrders())
        for (const wchar_t* value : order.values)
            if (nup == value) return &order;
    return nullptr;
}

// N-up values whose sheet is turned against the page.
bool turnsTheSheet(const std::wstring& nup) { return nup == L"_2in1" || nup == L"_6in1" || nup == L"_8in1"; }

}  // namespace

SmartPtr<Image> FinishingPlugin::loadPicture(const std::wstring& fileName) const {
    SmartPtr<Toolkit> toolkit = getHost().getToolkit();
    if (!toolkit) return nullptr;
    return toolkit->loadImage(kBitmaps + fileName);
}

void FinishingPlugin::setItemPicture(DefaultListData& list, const std::wstring& value, const std::wstring& fileName) {
    const int index = FindListItem(value, SmartPtr<DefaultListData>(&list));
    // Test before the cast: a negative index would become a huge position.
    if (index < 0) return;
    // A picture that cannot be loaded keeps the one the item has, rather
    // than leaving it with none.
    if (SmartPtr<Image> picture = loadPicture(fileName)) list.setImage(static_cast<std::size_t>(index), picture);
}

void FinishingPlugin::OnRealOrientationChanged(ModelSelectionChange& e) {
    SmartPtr<DefaultListData> list = findListData("CopyHandling");
    if (!list) return;
    // Any value other than Portrait gets the landscape pictures.
    const std::wstring orientation = e.newOption == "Portrait" ? L"P" : L"L";
    for (const ItemPicture& item : kCopyHandling)
        setItemPicture(*list, item.value, L"0201_" + orientation + item.letter + L".bmp");
}

void FinishingPlugin::UpdateDuplexItemImages(ModelSelectionChange&) {
    SmartPtr<DefaultListData> list = findListData("_2SidePrinting");
    SmartPtr<Model> model = uiHost().GetModel();
    if (!list || !model) return;
    const std::wstring orientation = model->GetOption("RealOrientation").wtext() == L"Portrait" ? L"P" : L"L";
    const std::wstring nup = model->GetOption("Nin1").wtext();
    // The booklet picture shows two pages a side; other N-up values keep
    // the picture it had.
    const bool bookletPicture = nup == L"None" || turnsTheSheet(nup);
    for (const ItemPicture& item : kTwoSided) {
        if (std::wstring(item.value) == L"Booklet" && !bookletPicture) continue;
        setItemPicture(*list, item.value, L"0202_" + std::wstring(item.letter) + orientation + L".bmp");
    }
}

void FinishingPlugin::UpdateSaddleStitchImage(ModelSelectionChange&) {
    SmartPtr<ListBox> staple = findList("Staple");
    SmartPtr<DefaultListData> list = findListData("Staple");
    SmartPtr<Model> model = uiHost().GetModel();
    if (!staple || !list || !model) return;
    const std::wstring orientation = model->GetOption("Orientation").wtext();
    bool landscape = orientation == L"Landscape" || orientation == L"ReverseLandscape";
    // A turned sheet swaps the sides: Portrait with _2in1 is drawn as landscape, Landscape with
    // _2in1 as portrait.
    if (turnsTheSheet(model->GetOption("Nin1").wtext())) landscape = !landscape;
    const bool booklet = model->GetOption("_2SidePrinting") == "Booklet";
    const int index = FindListItem(L"Saddle", list);
    if (index < 0) return;
    // The CDL picture is used when exactly one of the two holds: a booklet on a portrait sheet, or
    // no booklet on a landscape one. A booklet on a landscape sheet gets CDP.
    SmartPtr<Image> picture = loadPicture(booklet != landscape ? L"0204_CDL.bmp" : L"0204_CDP.bmp");
    if (!picture) return;
    list->getItem(static_cast<std::size_t>(index)).setImage(picture);
    staple->forceRedraw();
}

void FinishingPlugin::UpdateNupImages(ModelSelectionChange& e) {
    SmartPtr<DefaultListData> nupList = findListData("Nin1");
    SmartPtr<DefaultListData> directions = findListData("Nin1Direction");
    SmartPtr<Model> model = uiHost().GetModel();
    if (!nupList || !directions || !model) return;
    // Serves changes of both options: the changed one is read from the event, the other from the
    // model. Any feature but Orientation is taken as the N-up value.
    const bool orientationChanged = e.feature == "Orientation";
    const std::wstring orientation = orientationChanged ? e.newOption.wtext() : model->GetOption("Orientation").wtext();
    const std::wstring nup = orientationChanged ? model->GetOption("Nin1").wtext() : e.newOption.wtext();
    const bool portrait = orientation == L"Portrait" || orientation == L"ReversePortrait";

    // The N-up pictures depend on the orientation only.
    if (orientationChanged)
        for (const NupPicture& item : kNup) setItemPicture(*nupList, item.value, portrait ? item.portrait : item.landscape);

    const PageOrder* order = pageOrderOf(nup);
    // An N-up value without a row leaves the direction items as they are, both picture and grey
    // state.
    if (!order) return;
    const std::vector<const wchar_t*>& pictures = portrait ? order->portrait : order->landscape;
    const std::size_t offered = pictures.size();
    const std::size_t count = directions->getCount();
    for (std::size_t k = 0; k < offered; ++k) {
        // The picture is placed by item value but the grey state by position, so the list must
        // keep the order of kDirections.
        setItemPicture(*directions, kDirections[k], pictures[k]);
        // Whether a direction is offered is the N-up value's, not the
        // picture file's.
        if (k < count) directions->setGreyed(k, false);
    }
    // Greys the rest from the end: with _6in1 one picture is offered, so k runs 3, 2, 1; with
    // _4in1 the loop does not run.
    for (std::size_t k = kDirectionCount; k-- > offered;)
        if (k < count) directions->setGreyed(k, true);
}

}  // namespace Quil::XUL

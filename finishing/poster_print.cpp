#include <string>

#include "finishing/finishing_plugin.h"
#include "quil/strings.h"

namespace Quil::XUL {

namespace {

const wchar_t kPosterPage[] = L"chrome://base/content/dlg_posterprint.xul";

struct PosterSize {
    const char* option;
    const wchar_t* radio;
    const wchar_t* image;
    const wchar_t* picture;
};

// In the order of FinishingPlugin::posterRadios.
const PosterSize PosterSizes[] = {
    {"_1x2", L"rad_posterprint_1x2", L"img_posterprint_1x2", L"PPP1.bmp"},
    {"_2x2", L"rad_posterprint_2x2", L"img_posterprint_2x2", L"PPP2.bmp"},
    {"_3x3", L"rad_posterprint_3x3", L"img_posterprint_3x3", L"PPP3.bmp"},
    {"_4x4", L"rad_posterprint_4x4", L"img_posterprint_4x4", L"PPP4.bmp"},
};
constexpr std::size_t kPosterSizeCount = 4;

bool isPosterSize(const std::string& option) {
    for (const PosterSize& size : PosterSizes)
        if (option == size.option) return true;
    return false;
}

// The picture of a size as the job would print it: turned for landscape,
// grey for black and white.
std::wstring posterPicture(const PosterSize& size, bool landscape, bool blackWhite) {
    std::wstring name = size.picture;
    if (landscape) name[0] = L'L';
    if (blackWhite) name = L"G" + name;
    return L"xx01_" + name;
}

// Whether a model signal already calls this plugin's handler.
template <class Arg>
bool isConnected(const Quil::Signal<Arg>& signal, FinishingPlugin* plugin, void (FinishingPlugin::*handler)(Arg)) {
    for (std::size_t i = 0; const Quil::SlotBase<Arg>* slot = signal.slotAt(i); ++i) {
        auto* own = dynamic_cast<const Quil::Slot<FinishingPlugin, Arg>*>(slot);
        if (own && own->owner == plugin && own->handler == handler) return true;
    }
    return false;
}

}  // namespace

void FinishingPlugin::OnPosterPrintButton(Quil::EventArg<Button>) {
    UIHost& host = uiHost();
    SmartPtr<GUI> mainGui = host.getGUI();
    SmartPtr<Model> model = host.GetModel();
    if (!mainGui || !model) return;
    SmartPtr<GUI> dialog = mainGui->openDialog(std::wstring(kPosterPage));
    if (!dialog) return;  // the toolkit keeps why the page did not load
    SmartPtr<SubDialog> root(dialog->getRootElement());

    // A page without its dialog root or one of the four sizes is not shown;
    // nothing is connected to it and the dialog opened before stays the one
    // the model handlers follow.
    SmartPtr<RadioButton> radios[kPosterSizeCount];
    for (std::size_t i = 0; i < kPosterSizeCount; ++i) {
        radios[i] = SmartPtr<RadioButton>(dialog->findControl(std::wstring(PosterSizes[i].radio)));
        if (!radios[i]) return;
    }
    if (!root) return;
    posterDialog = dialog;
    for (std::size_t i = 0; i < kPosterSizeCount; ++i) posterRadios[i] = radios[i];
    root->accepted.connect(this, &FinishingPlugin::OnPosterPrintDialogAccept);

    const Quil::Property orientation = model->GetOption("Orientation");
    const bool landscape = orientation == "Landscape" || orientation == "ReverseLandscape";
    const bool blackWhite = model->GetOption("Color") == "Black-White";
    for (const PosterSize& size : PosterSizes) {
        // A size without its image, or whose picture does not load, is
        // offered without a picture.
        SmartPtr<StaticImage> image(dialog->findControl(std::wstring(size.image)));
        if (!image) continue;
        if (SmartPtr<Image> picture = loadPicture(posterPicture(size, landscape, blackWhite))) image->setImage(picture);
    }

    const Quil::Property current = model->GetOption("PosterPrint");
    for (std::size_t i = 0; i < kPosterSizeCount; ++i) posterRadios[i]->setChecked(current == PosterSizes[i].option);
    for (std::size_t i = 0; i < kPosterSizeCount; ++i)
        posterRadios[i]->setEnabled(model->IsOptionEnabled("PosterPrint", Quil::Property(PosterSizes[i].option)));

    // Once per plugin: the handlers act on the radio buttons of the dialog
    // opened last, so a second connection would only repeat the same work.
    auto& permissions = model->EnableChanged("PosterPrint");
    if (!isConnected(permissions, this, &FinishingPlugin::OnPosterSizeEnableChanged))
        permissions.connect(this, &FinishingPlugin::OnPosterSizeEnableChanged);
    auto& options = model->SelectionChanged("PosterPrint");
    if (!isConnected(options, this, &FinishingPlugin::SyncPosterPrintRadios))
        options.connect(this, &FinishingPlugin::SyncPosterPrintRadios);

    dialog->show();

    // The size the poster switch selects next. While the model holds no
    // poster size the one remembered stays, so that the switch still turns
    // poster print on.
    const std::string chosen = model->GetOption("PosterPrint").text();
    if (isPosterSize(chosen)) posterSize = chosen;
}

void FinishingPlugin::OnPosterPrintDialogAccept(SubDialogEventArg&) {
    Quil::State::Transition t;
    for (std::size_t i = 0; i < kPosterSizeCount; ++i)
        if (posterRadios[i] && posterRadios[i]->isChecked())
            t.assign("PosterPrint", Quil::Property(widen(PosterSizes[i].option)));
    uiHost().ApplyTransition(t, false, true);
}

void FinishingPlugin::OnPosterSizeEnableChanged(ModelEnableChange& e) {
    if (e.feature != "PosterPrint") return;
    for (std::size_t i = 0; i < kPosterSizeCount; ++i) {
        if (e.option != PosterSizes[i].option) continue;
        if (posterRadios[i]) posterRadios[i]->setEnabled(e.enabled);
        return;
    }
}

void FinishingPlugin::SyncPosterPrintRadios(ModelSelectionChange&) {
    SmartPtr<Model> model = uiHost().GetModel();
    if (!model) return;
    const Quil::Property current = model->GetOption("PosterPrint");
    for (std::size_t i = 0; i < kPosterSizeCount; ++i)
        if (posterRadios[i]) posterRadios[i]->setChecked(current == PosterSizes[i].option);
}

}  // namespace Quil::XUL

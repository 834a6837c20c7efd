#include "common/SaveFileChooser.h"

namespace
{
    int browserFlags (bool warnAboutOverwriting)
    {
        return juce::FileBrowserComponent::saveMode
                 | juce::FileBrowserComponent::canSelectFiles
                 | (warnAboutOverwriting ? juce::FileBrowserComponent::warnAboutOverwriting : 0);
    }
}

//==============================================================================
SaveFileChooser::SaveFileChooser (const juce::String& title, const juce::File& initialFileOrFolder,
                                  const juce::String& patterns, bool warnAboutOverwriting)
    : filter (patterns.containsNonWhitespaceChars() ? patterns : juce::String ("*"), {}, {}),
      browser (browserFlags (warnAboutOverwriting), initialFileOrFolder, &filter, nullptr),
      box (title, {}, browser, warnAboutOverwriting,
           browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
{
    // First in the box's focus order: wherever the box takes the focus, even when the
    // window manager hands it over only after the box is up, the name box gets it.
    if (auto* nameBox = getNameBox())
        nameBox->setExplicitFocusOrder (1);
}

SaveFileChooser::~SaveFileChooser()
{
    box.exitModalState (0);
}

//==============================================================================
void SaveFileChooser::show()
{
    *answer = -1;
    box.centreWithDefaultSize (nullptr);

    auto shared = answer;
    box.enterModalState (true, juce::ModalCallbackFunction::create ([shared] (int result) { *shared = result; }), false);

    if (auto* nameBox = getNameBox())
        nameBox->grabKeyboardFocus();
}

bool SaveFileChooser::runModally (juce::File& result)
{
    const juce::WeakReference<juce::Component> lastFocus (juce::Component::getCurrentlyFocusedComponent());

    show();
    const bool chosen = box.runModalLoop() != 0;
    box.setVisible (false);

    if (lastFocus != nullptr && lastFocus->isShowing() && ! lastFocus->isCurrentlyBlockedByAnotherModalComponent())
        lastFocus->grabKeyboardFocus();

    if (! chosen || browser.getNumSelectedFiles() == 0)
        return false;

    result = browser.getSelectedFile (0);
    return true;
}

juce::File SaveFileChooser::getResult() const
{
    if (*answer <= 0 || browser.getNumSelectedFiles() == 0)
        return {};

    return browser.getSelectedFile (0);
}

juce::TextEditor* SaveFileChooser::getNameBox() const
{
    // The browser's only text editor of its own (the folder box keeps its editor inside).
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;

    return nullptr;
}

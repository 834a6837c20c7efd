#include "common/SaveFileChooser.h"
#include "common/FocusReturn.h"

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
    // The box's window gives the keyboard to the first of its components, never to
    // itself, and the name box comes first: wherever the keyboard comes to the box, the
    // name box gets it. A window manager maps the box only after it was asked to show
    // it, so that the name box could not take the focus then: the window manager's
    // notice that the box has the keyboard came later and gave the focus to the box.
    box.setWantsKeyboardFocus (false);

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
    FocusReturn focus;

    show();
    const bool chosen = box.runModalLoop() != 0;
    box.setVisible (false);
    focus.giveBack();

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

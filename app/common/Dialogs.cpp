/*
 * Sends the program's message boxes and file choosers to JUCE's AlertWindow and FileChooser,
 * through a presenter that DialogPresenter::get hands out. Each modal call runs inside
 * withFocusGivenBack, which notes where the keyboard focus is with a FocusReturn before the box
 * comes up and hands it back after the box returns. The asynchronous box does the same from its
 * completion callback instead. Saving without a desktop chooser falls back to SaveFileChooser, and
 * set swaps the presenter in force.
 */
#include "common/Dialogs.h"

#include "common/FocusReturn.h"
#include "common/SaveFileChooser.h"

#include <memory>

namespace
{
    //==============================================================================
    /** Runs a modal box and gives the keyboard back to where it was before the box
        came up (FocusReturn), whatever the box answered. */
    template <typename ShowBox>
    auto withFocusGivenBack (ShowBox&& showBox)
    {
        // FocusReturn notes the focus when it is constructed, so it must exist before showBox
        // runs; once the box's window is up, the keyboard has already moved to it.
        FocusReturn focus;
        const auto answer = showBox();
        // This runs for every answer, so a cancelled box (answer 0 or false) also hands the
        // keyboard back.
        focus.giveBack();
        return answer;
    }

    //==============================================================================
    /** JUCE's own modal and asynchronous boxes and choosers; after each of them the
        keyboard goes back to where it was. */
    class JuceDialogPresenter final  : public DialogPresenter
    {
    public:
        void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& message) override
        {
            // The lambda answers true only so that withFocusGivenBack has a value to return; the
            // caller drops it.
            withFocusGivenBack ([&] { juce::AlertWindow::showMessageBox (icon, title, message); return true; });
        }

        void showMessageBoxAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                  const juce::String& message) override
        {
            // The FocusReturn is shared with the callback so that it outlives this call, which
            // returns while the box is still up; the callback gives the keyboard back once the box
            // is dismissed.
            auto focus = std::make_shared<FocusReturn>();
            juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, nullptr,
                                                    juce::ModalCallbackFunction::create ([focus] (int) { focus->giveBack(); }));
        }

        bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& message, const juce::String& okText,
                              const juce::String& cancelText) override
        {
            return withFocusGivenBack ([&]
            {
                return juce::AlertWindow::showOkCancelBox (icon, title, message, okText, cancelText, nullptr, nullptr);
            });
        }

        int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                const juce::String& message) override
        {
            return withFocusGivenBack ([&]
            {
                return juce::AlertWindow::showYesNoCancelBox (icon, title, message, {}, {}, {}, nullptr, nullptr);
            });
        }

        int showThreeButtonBox (juce::MessageBoxIconType icon, const juce::String& title,
                                const juce::String& message, const juce::String& firstText,
                                const juce::String& secondText, const juce::String& cancelText) override
        {
            return withFocusGivenBack ([&]
            {
                return juce::AlertWindow::showYesNoCancelBox (icon, title, message, firstText, secondText, cancelText,
                                                              nullptr, nullptr);
            });
        }

        bool browseForFileToOpen (const juce::String& title, const juce::File& initial,
                                  const juce::String& patterns, juce::File& result) override
        {
            juce::FileChooser chooser (title, initial, patterns);

            // A cancelled chooser returns false and leaves result untouched.
            if (! withFocusGivenBack ([&] { return chooser.browseForFileToOpen(); }))
                return false;

            result = chooser.getResult();
            return true;
        }

        bool browseForFileToSave (const juce::String& title, const juce::File& initial,
                                  const juce::String& patterns, bool warnAboutOverwriting,
                                  juce::File& result) override
        {
            // Without a desktop chooser, JUCE's own box, with the focus in its name box
            // (it gives the keyboard back itself).
            if (! juce::FileChooser::isPlatformDialogAvailable())
            {
                // This call is not wrapped in withFocusGivenBack, because runModally takes and
                // gives back the focus itself.
                SaveFileChooser ownChooser (title, initial, patterns, warnAboutOverwriting);
                return ownChooser.runModally (result);
            }

            juce::FileChooser chooser (title, initial, patterns);

            if (! withFocusGivenBack ([&] { return chooser.browseForFileToSave (warnAboutOverwriting); }))
                return false;

            result = chooser.getResult();
            return true;
        }
    };

    // The presenter in force whenever none is installed.
    JuceDialogPresenter juceDialogs;
    DialogPresenter* installed = nullptr;
}

DialogPresenter& DialogPresenter::get()
{
    // An installed presenter is not owned here, so it must stay alive until set(nullptr) removes
    // it.
    return installed != nullptr ? *installed : juceDialogs;
}

void DialogPresenter::set (DialogPresenter* replacement)
{
    // A nullptr brings back juceDialogs; installing a new presenter replaces the previous one
    // without deleting it.
    installed = replacement;
}

#include "Clipboard.h"

#include <limits>

/*  On X11 a clipboard text belongs to the program that offers it: it must answer
    every reader's request from its event loop for as long as it owns the selection.
    JUCE's message loop already does that for the windowed program, so the text is
    handed to juce::SystemClipboard. That needs juce_gui_basics, which is built only
    with the application; a build without it, or a program without a running JUCE
    GUI (no message manager, no X display), has no clipboard to reach.
*/
#if defined (JUCE_MODULE_AVAILABLE_juce_gui_basics) && JUCE_MODULE_AVAILABLE_juce_gui_basics \
     && __has_include (<juce_gui_basics/juce_gui_basics.h>)
 #include <juce_gui_basics/juce_gui_basics.h>
 #define DV_CLIPBOARD_THROUGH_JUCE 1
#else
 #define DV_CLIPBOARD_THROUGH_JUCE 0
#endif

namespace dvplatform
{
   #if DV_CLIPBOARD_THROUGH_JUCE
    namespace
    {
        bool clipboardIsReachable()
        {
            auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

            if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
                return false;

            // The desktop lists displays only when an X display could be opened.
            return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        }
    }

    int setClipboardText (const char* text, std::size_t numBytes)
    {
        // (the program's copy of JUCE hands a text of any size over, a large one in parts)
        if (text == nullptr || numBytes == 0 || numBytes > static_cast<std::size_t> (std::numeric_limits<int>::max()))
            return -1;

        if (! clipboardIsReachable())
            return -1;

        const auto clipText = juce::String::fromUTF8 (text, static_cast<int> (numBytes));
        juce::SystemClipboard::copyTextToClipboard (clipText);

        // The program now owns the selection and answers readers with the text;
        // anything else means the X server didn't hand it over.
        return juce::SystemClipboard::getTextFromClipboard() == clipText ? 0 : -1;
    }
   #else
    int setClipboardText (const char*, std::size_t)
    {
        return -1;
    }
   #endif
}

#include "common/FocusReturn.h"

namespace
{
    /** The first window on the screen that is neither a box nor a menu. */
    juce::Component* frontWindow()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            auto* peer = c != nullptr ? c->getPeer() : nullptr;

            if (peer != nullptr && c->isVisible() && ! c->isCurrentlyModal (false)
                  && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
                return c;
        }

        return nullptr;
    }

    bool canTakeKeyboard (juce::Component* c)
    {
        return c != nullptr && c->isShowing() && ! c->isCurrentlyBlockedByAnotherModalComponent();
    }
}

//==============================================================================
FocusReturn::FocusReturn()
    : component (juce::Component::getCurrentlyFocusedComponent())
{
    if (component == nullptr)
        window = frontWindow();
}

void FocusReturn::giveBack()
{
    if (canTakeKeyboard (component))
    {
        if (! component->hasKeyboardFocus (false))
            component->grabKeyboardFocus();

        return;
    }

    // No component was noted: the window takes the keyboard and gives the focus to the
    // component it had last, as it does when the window system hands it the keyboard
    // (whose notice of that may come before or after this, or not at all).
    if (! canTakeKeyboard (window) || window->hasKeyboardFocus (true))
        return;

    if (auto* peer = window->getPeer())
    {
        if (! peer->isFocused())
            peer->grabFocus();

        if (peer->isFocused())
            peer->handleFocusGain();
    }
}

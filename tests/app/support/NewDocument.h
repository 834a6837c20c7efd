#pragma once

#include "document/sennicComponent.h"

#include <memory>

/** A document as the New command leaves it: its deferred rule message delivered, its
    editors listening to themselves, and unchanged. */
inline std::unique_ptr<sennicComponent> makeNewDocument()
{
    auto doc = std::make_unique<sennicComponent>();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    doc->attachEditorListeners();
    doc->setChangedFlag (false);
    return doc;
}

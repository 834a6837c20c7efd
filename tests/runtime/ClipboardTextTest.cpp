#include "ClipboardText.h"

#include <gtest/gtest.h>

// Without a running JUCE GUI there is no clipboard to reach; the windowed
// behaviour is tested under Xvfb in the application's tests.
TEST (dvSetClipboardText, EmptyOrUnreachable)
{
    EXPECT_EQ (dvSetClipboardText (""), -1);
    EXPECT_EQ (dvSetClipboardText (nullptr), -1);
    EXPECT_EQ (dvSetClipboardText ("abc"), -1);
}

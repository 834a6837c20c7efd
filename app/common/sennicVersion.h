#pragma once

//==============================================================================
/** The program's version: shown on the splash screen and compared by the update check. */
inline constexpr const char* sennicVersionText = "1.1.7";

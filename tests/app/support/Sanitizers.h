#pragma once

//==============================================================================
// SENNIC_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer (gcc or clang).
#if defined (__SANITIZE_ADDRESS__)
 #define SENNIC_ADDRESS_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define SENNIC_ADDRESS_SANITIZER 1
 #endif
#endif

#ifndef SENNIC_ADDRESS_SANITIZER
 #define SENNIC_ADDRESS_SANITIZER 0
#endif

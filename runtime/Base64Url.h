#pragma once

#include <string>

//==============================================================================
/*  Base64url text (the URL- and filename-safe alphabet), without "=" padding. */

/** Encodes bytes as base64url text, never padded. With wrapLines, a line break goes
    before every 76 characters after the first line: CR LF, or backslash CR LF with
    continuationBackslash. */
std::string dvBase64UrlEncode (const std::string& bytes,
                               bool continuationBackslash = false,
                               bool wrapLines = false);

/** Decodes base64url or standard base64 text. Bytes outside the two alphabets (padding,
    white space, line breaks, backslashes, anything else) are skipped. A final group of
    2 or 3 characters gives 1 or 2 bytes; a lone final character cannot make a byte and
    is dropped. */
std::string dvBase64UrlDecode (const std::string& text);

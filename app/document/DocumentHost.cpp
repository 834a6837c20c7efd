/*
 * One file-scope pointer, not owned: set replaces it, and get returns it, null at start.
 */
#include "document/DocumentHost.h"

namespace
{
    DocumentHost* hostInForce = nullptr;
}

DocumentHost* DocumentHost::get() noexcept
{
    return hostInForce;
}

void DocumentHost::set (DocumentHost* host) noexcept
{
    hostInForce = host;
}

#pragma once

namespace quenzit {

class HolderRegistry;

// Makes the registry of the one state container reachable from every screen as the singleton
// Holders of module Quenzit (Holders.bind("coreStatusProvider")). Called once at start-up,
// after the container exists and before the first screen loads; the registry must outlive the
// QML engine.
void exposeHolders(HolderRegistry& registry);

} // namespace quenzit

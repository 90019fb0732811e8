/*
 * Holds the one host object, built on first use, and the panel factories by module index, with
 * FindModule guarding both array accesses.
 */
#include "shell/MainFrameHost.h"

namespace {
ModulePanelFactory g_panelFactories[kModuleCount] = {};
}  // namespace

MainFrameHost& TheMainFrameHost() {
    static MainFrameHost host;
    return host;
}

ModulePanelFactory ModulePanelFactoryOf(int index) {
    return FindModule(index) ? g_panelFactories[index] : nullptr;
}

void SetModulePanelFactory(int index, ModulePanelFactory factory) {
    if (FindModule(index)) g_panelFactories[index] = factory;
}

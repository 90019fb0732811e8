#include "shell/MainFrameHost.h"

namespace {
ModulePanelFactory g_factories[kModuleCount] = {};
}  // namespace

MainFrameHost& TheMainFrameHost() {
    static MainFrameHost host;
    return host;
}

ModulePanelFactory ModulePanelFactoryOf(int index) {
    return FindModule(index) ? g_factories[index] : nullptr;
}

void SetModulePanelFactory(int index, ModulePanelFactory factory) {
    if (FindModule(index)) g_factories[index] = factory;
}

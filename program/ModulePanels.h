#pragma once
// Puts the program's module panels into the main frame's module table (the program knows
// the modules; the shell does not).
void InstallModulePanels();

#pragma once

// What screen readers are told beyond each control's own name: the main
// window lists the menus it has open (Qt leaves popups out of the tree,
// so a reader walking it never finds them), and the log window is a window.
// Installed once, before the first window is made.
void InstallWindowAccessibility();

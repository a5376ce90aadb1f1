#pragma once

// Creates the three windows in their order: main window, settings window,
// about window. False when the main window's creation ended the program.
bool CreateForms();
void DestroyForms();

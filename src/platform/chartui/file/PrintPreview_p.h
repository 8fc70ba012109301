// SPDX-License-Identifier: MIT
#pragma once

class QPrinter;
class TCustomAxisPanel;

// Prints the panel on the printer's page, as large as fits and keeping its proportions,
// centred. Raises Exception "Cannot print: %s" when the printer cannot be opened.
void PrintPanel(TCustomAxisPanel& Panel, QPrinter& Printer);

// The print preview dialog on the panel (modal); printing from it prints the panel.
void ShowPrintPreview(TCustomAxisPanel& Panel);

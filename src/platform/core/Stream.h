// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TComponent;

// The one format of stored designs and chart files: a text of nested blocks
//
//   object Form1: TForm1
//     Left = 88
//     Caption = 'Form1'
//     Font.Name = 'Tahoma'              nested objects by dotted names
//     Options = [goVertLine, goHorzLine]
//     Title.Text.Strings = (
//       'TChart')
//     OnCreate = FormCreate             a published method of the root
//     object Chart1: TChart             owned by the root, nested in its parent
//       Panel = Chart2                  a component, by name, resolved at the end
//       Data = {0A0B}                   raw bytes
//     end
//   end
//
// over the published properties of each class. Floats are written with '.', whatever the
// locale; strings in single quotes with '' for a quote and #nnn for control characters.

// The text of Root with its published properties and, nested, the components its
// GetChildren gives. Properties equal to their default are left out.
QString WriteComponentText(TComponent& Root);

// Reads a text into Root, an instance of the text's root class (a form reading its own
// design). A Root without a name takes the text's (numbered when its owner already holds
// that name). Every component made or read is csLoading, and csReading while its properties
// are read; references are resolved once all is read, then Loaded runs on each of them in
// the order they were made. Nested blocks make components of registered classes owned by
// Root (a block naming a component Root already owns, of that class, reads into it).
// Errors: EClassNotFound "Class %s not found"; EReadError with the line for damaged text,
// unknown properties, bad values and references to no component. On an error every
// component the reader made is freed again and Root is left not loading.
void ReadComponentText(const QString& Text, TComponent& Root);

// Makes the root from the registered class the text names, owned by Owner, and reads the
// text into it; on an error nothing the reader made is left.
TComponent* CreateComponentFromText(const QString& Text, TComponent* Owner);

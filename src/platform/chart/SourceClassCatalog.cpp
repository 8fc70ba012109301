// SPDX-License-Identifier: MIT
#include "platform/chart/SourceClassCatalog.h"

#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/MetaClass.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>

namespace {
ISourceClassCatalog*& InstalledCatalog()
{
    // A function-local static is initialized on first use, so a catalog can be installed even from
    // another file's static initializer.
    static ISourceClassCatalog* catalog = nullptr;
    return catalog;
}
}  // namespace

ISourceClassCatalog* SourceClassCatalog()
{
    return InstalledCatalog();
}

void SetSourceClassCatalog(ISourceClassCatalog* Catalog)
{
    InstalledCatalog() = Catalog;
}

TSourceEditorHolder::TSourceEditorHolder(const TMetaClass& EditorClass, TComponent* Source)
{
    TObject* made = EditorClass.CreateInstance(nullptr);
    auto* form = dynamic_cast<ISourceEditorForm*>(made);
    if (!form) {
        // Not ours to keep: a component goes through its one destruction entry point.
        if (auto* component = dynamic_cast<TComponent*>(made))
            component->Free();
        else
            delete made;
        throw EComponentError(QCoreApplication::translate("SourceClassCatalog", "Class %1 is not a source editor")
                                  .arg(EditorClass.ClassName()));
    }
    FForm = form;
    // A destructor does not run for an object whose constructor threw, so the form needs its own
    // undo step here in case SetEditedSource fails.
    TryOrUndo([&] { FForm->SetEditedSource(Source); }, [&] { FForm->EditorComponent().Free(); });
}

TSourceEditorHolder::~TSourceEditorHolder()
{
    // FForm cannot be null here: a constructor that got no editor form threw, and then there is no
    // holder to destroy.
    FForm->EditorComponent().Free();
}

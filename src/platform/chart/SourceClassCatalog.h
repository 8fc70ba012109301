// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TChartSeries;
class TComponent;
class TCustomAxisPanel;
class TMetaClass;

// A form that edits one series source. An editor class named by a source class is a
// component class whose instances implement this; the chart pack makes one, gives it the
// source, shows it and frees it.
class ISourceEditorForm {
public:
    virtual ~ISourceEditorForm() = default;
    // The source the form edits; set once, before it is shown.
    virtual void SetEditedSource(TComponent* Source) = 0;
    // Shows the form modally; returns when the user has closed it.
    virtual void ShowModal() = 0;
    // The form as a component, for freeing it.
    virtual TComponent& EditorComponent() = 0;
};

// How the chart pack's editors reach the classes of series sources that the program
// registered, without knowing them: a list of classes, each answering the class queries.
// Indexes run over every registered class, in the order of registration.
class ISourceClassCatalog {
public:
    virtual ~ISourceClassCatalog() = default;

    virtual int Count() const = 0;
    // The caption under which the class is listed.
    virtual QString Description(int Index) const = 0;
    // Whether sources of the class can feed series of Chart.
    virtual bool Available(int Index, TCustomAxisPanel* Chart) const = 0;
    // Whether Series is fed by a source of the class. Asked only about series that have a
    // data source.
    virtual bool HasSeries(int Index, TChartSeries* Series) const = 0;
    // Whether the editor offers new, edit and delete for the class.
    virtual bool HasNew(int Index) const = 0;
    // The editor form class for sources of the class, or null for none.
    virtual const TMetaClass* Editor(int Index) const = 0;
    // Makes a source of the class owned by Owner (not attached to any series).
    virtual TComponent* CreateSource(int Index, TComponent* Owner) const = 0;
};

// The catalog the program installed, or null when none is (the editors then offer no
// sources). The catalog is not owned: the installer keeps it alive while it is installed.
ISourceClassCatalog* SourceClassCatalog();
void SetSourceClassCatalog(ISourceClassCatalog* Catalog);

// An editor form of class EditorClass for Source, ready to be shown; freed by the
// holder's destruction. Raises EComponentError when the class makes no editor form.
class TSourceEditorHolder {
public:
    TSourceEditorHolder(const TMetaClass& EditorClass, TComponent* Source);
    ~TSourceEditorHolder();
    TSourceEditorHolder(const TSourceEditorHolder&) = delete;
    TSourceEditorHolder& operator=(const TSourceEditorHolder&) = delete;

    ISourceEditorForm& Form() const { return *FForm; }

private:
    ISourceEditorForm* FForm = nullptr;
};

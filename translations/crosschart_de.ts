<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ChartCommander</name>
    <message>
        <source>Normal: drag to zoom, right button to scroll</source>
        <translation>Normal: ziehen zum Zoomen, rechte Taste zum Verschieben</translation>
    </message>
    <message>
        <source>Rotate the 3D view by dragging</source>
        <translation>3D-Ansicht durch Ziehen drehen</translation>
    </message>
    <message>
        <source>Move the 3D view by dragging</source>
        <translation>3D-Ansicht durch Ziehen verschieben</translation>
    </message>
    <message>
        <source>Zoom the 3D view by dragging</source>
        <translation>3D-Ansicht durch Ziehen zoomen</translation>
    </message>
    <message>
        <source>Change the 3D depth by dragging</source>
        <translation>3D-Tiefe durch Ziehen ändern</translation>
    </message>
    <message>
        <source>Show the chart in 3D</source>
        <translation>Diagramm in 3D zeigen</translation>
    </message>
    <message>
        <source>Edit the chart</source>
        <translation>Diagramm bearbeiten</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Copy the chart to the clipboard</source>
        <translation>Diagramm in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Save or export the chart</source>
        <translation>Diagramm speichern oder exportieren</translation>
    </message>
    <message>
        <source>Undo zoom and scroll</source>
        <translation>Zoom und Verschieben zurücknehmen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Cancel the drag</source>
        <translation>Ziehen abbrechen</translation>
    </message>
</context>
<context>
    <name>ChartEditor</name>
    <message>
        <source>Series color</source>
        <translation>Farbe der Reihe</translation>
    </message>
    <message>
        <source>Editing %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Reihen</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>View:</source>
        <translation>Ansicht:</translation>
    </message>
    <message>
        <source>Legend:</source>
        <translation>Legende:</translation>
    </message>
    <message>
        <source>Palette:</source>
        <translation>Palette:</translation>
    </message>
    <message>
        <source>Walls:</source>
        <translation>Wände:</translation>
    </message>
    <message>
        <source>Gradient:</source>
        <translation>Verlauf:</translation>
    </message>
    <message>
        <source>Legend visible</source>
        <translation>Legende sichtbar</translation>
    </message>
    <message>
        <source>Walls visible</source>
        <translation>Wände sichtbar</translation>
    </message>
    <message>
        <source>Gradient visible</source>
        <translation>Verlauf sichtbar</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Color...</source>
        <translation>Farbe...</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Marks:</source>
        <translation>Marken:</translation>
    </message>
    <message>
        <source>Marks visible</source>
        <translation>Marken sichtbar</translation>
    </message>
    <message>
        <source>Marks style:</source>
        <translation>Markenstil:</translation>
    </message>
    <message>
        <source>Bar width:</source>
        <translation>Balkenbreite:</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
</context>
<context>
    <name>ChartExport</name>
    <message>
        <source>Chart file</source>
        <translation>Diagrammdatei</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG-Bild</translation>
    </message>
    <message>
        <source>JPEG image</source>
        <translation>JPEG-Bild</translation>
    </message>
    <message>
        <source>Bitmap</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>SVG drawing</source>
        <translation>SVG-Zeichnung</translation>
    </message>
    <message>
        <source>PDF document</source>
        <translation>PDF-Dokument</translation>
    </message>
    <message>
        <source>Points as CSV text</source>
        <translation>Punkte als CSV-Text</translation>
    </message>
    <message>
        <source>Save chart</source>
        <translation>Diagramm speichern</translation>
    </message>
</context>
<context>
    <name>ChartGrid</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
</context>
<context>
    <name>CrossTabEditor</name>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>The data set whose records are cross-tabulated</source>
        <translation>Die Datenmenge, deren Datensätze kreuztabelliert werden</translation>
    </message>
    <message>
        <source>Each distinct text of this field becomes one series</source>
        <translation>Jeder verschiedene Text dieses Felds wird eine Reihe</translation>
    </message>
    <message>
        <source>Each distinct text of this field becomes one point of every series</source>
        <translation>Jeder verschiedene Text dieses Felds wird ein Punkt jeder Reihe</translation>
    </message>
    <message>
        <source>The field whose values are counted, added up or compared</source>
        <translation>Das Feld, dessen Werte gezählt, addiert oder verglichen werden</translation>
    </message>
    <message>
        <source>What a point holds of the values of its records</source>
        <translation>Was ein Punkt von den Werten seiner Datensätze hält</translation>
    </message>
    <message>
        <source>Case &amp;sensitive</source>
        <translation>&amp;Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Texts that differ only in letter case make separate series and points</source>
        <translation>Texte, die sich nur in Groß- und Kleinschreibung unterscheiden, ergeben eigene Reihen und Punkte</translation>
    </message>
    <message>
        <source>&amp;Active</source>
        <translation>&amp;Aktiv</translation>
    </message>
    <message>
        <source>Fill the series from the data set; a changed setting switches this off until ticked again</source>
        <translation>Die Reihen aus der Datenmenge füllen; eine geänderte Einstellung schaltet das aus, bis es wieder angehakt wird</translation>
    </message>
    <message>
        <source>&amp;Data set:</source>
        <translation>&amp;Datenmenge:</translation>
    </message>
    <message>
        <source>&amp;Group field:</source>
        <translation>&amp;Gruppenfeld:</translation>
    </message>
    <message>
        <source>&amp;Label field:</source>
        <translation>&amp;Beschriftungsfeld:</translation>
    </message>
    <message>
        <source>&amp;Value field:</source>
        <translation>&amp;Wertfeld:</translation>
    </message>
    <message>
        <source>&amp;Formula:</source>
        <translation>&amp;Formel:</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Close this dialog; the changes are already made</source>
        <translation>Diesen Dialog schließen; die Änderungen sind schon gemacht</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
</context>
<context>
    <name>LoadProgress</name>
    <message>
        <source>%1 of %2 records read</source>
        <translation>%1 von %2 Datensätzen gelesen</translation>
    </message>
    <message>
        <source>%1 records read</source>
        <translation>%1 Datensätze gelesen</translation>
    </message>
    <message>
        <source>Loading cancelled.</source>
        <translation>Laden abgebrochen.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Chart files (*.cchart);;All files (*)</source>
        <translation>Diagrammdateien (*.cchart);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Crosschart Manual</source>
        <translation>Crosschart-Handbuch</translation>
    </message>
    <message>
        <source>About Crosschart</source>
        <translation>Über Crosschart</translation>
    </message>
    <message>
        <source>Open Chart</source>
        <translation>Diagramm öffnen</translation>
    </message>
    <message>
        <source>Save Chart As</source>
        <translation>Diagramm speichern unter</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Chart...</source>
        <translation>Diagramm ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Chart &amp;Editor...</source>
        <translation>Diagramm-&amp;Editor...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Reset &amp;Zoom</source>
        <translation>&amp;Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;3D</source>
        <translation>&amp;3D</translation>
    </message>
    <message>
        <source>&amp;Follow Changes</source>
        <translation>Änderungen &amp;folgen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Crosschart &amp;Manual</source>
        <translation>Crosschart-&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;About Crosschart</source>
        <translation>&amp;Über Crosschart</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>&amp;Clear Menu</source>
        <translation>&amp;Liste leeren</translation>
    </message>
</context>
<context>
    <name>PrintPreview</name>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
</context>
<context>
    <name>RecordsForm</name>
    <message>
        <source>%1 on %2: 1 order, %3</source>
        <translation>%1 am %2: 1 Auftrag, %3</translation>
    </message>
    <message>
        <source>%1 on %2: %4 orders, %3</source>
        <translation>%1 am %2: %4 Aufträge, %3</translation>
    </message>
    <message>
        <source>%1: 1 order, %2</source>
        <translation>%1: 1 Auftrag, %2</translation>
    </message>
    <message>
        <source>%1: %3 orders, %2</source>
        <translation>%1: %3 Aufträge, %2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Allow changing the records</source>
        <translation>Ändern der Datensätze erlauben</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Write the edited records</source>
        <translation>Die bearbeiteten Datensätze schreiben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Drop the edits that are not posted</source>
        <translation>Die nicht gespeicherten Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Als CSV exportieren...</translation>
    </message>
    <message>
        <source>Save the records shown as comma-separated values</source>
        <translation>Die gezeigten Datensätze als kommagetrennte Werte speichern</translation>
    </message>
    <message>
        <source>One record has edits that are not posted.</source>
        <translation>Ein Datensatz hat nicht gespeicherte Änderungen.</translation>
    </message>
    <message>
        <source>%1 records have edits that are not posted.</source>
        <translation>%1 Datensätze haben nicht gespeicherte Änderungen.</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Reload the record</source>
        <translation>Datensatz neu lesen</translation>
    </message>
    <message>
        <source>Keep my edits</source>
        <translation>Meine Änderungen behalten</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Posted.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <source>Posted. The chart could not be read again.</source>
        <translation>Gespeichert. Das Diagramm konnte nicht neu gelesen werden.</translation>
    </message>
    <message>
        <source>Export records</source>
        <translation>Datensätze exportieren</translation>
    </message>
    <message>
        <source>Comma-separated values (*.csv)</source>
        <translation>Kommagetrennte Werte (*.csv)</translation>
    </message>
</context>
<context>
    <name>SeriesSourcePage</name>
    <message>
        <source>&amp;Sources:</source>
        <translation>&amp;Quellen:</translation>
    </message>
    <message>
        <source>The kinds of data source that can feed this series</source>
        <translation>Die Arten von Datenquellen, die diese Reihe füllen können</translation>
    </message>
    <message>
        <source>The data source that feeds this series now</source>
        <translation>Die Datenquelle, die diese Reihe jetzt füllt</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Make a new data source of the selected kind for this series</source>
        <translation>Eine neue Datenquelle der gewählten Art für diese Reihe anlegen</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <source>Change the settings of this series&apos; data source</source>
        <translation>Die Einstellungen der Datenquelle dieser Reihe ändern</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Take the data source off this series</source>
        <translation>Die Datenquelle von dieser Reihe nehmen</translation>
    </message>
    <message>
        <source>Current: %1</source>
        <translation>Jetzt: %1</translation>
    </message>
    <message>
        <source>Current: none</source>
        <translation>Jetzt: keine</translation>
    </message>
    <message>
        <source>Data Source</source>
        <translation>Datenquelle</translation>
    </message>
</context>
</TS>

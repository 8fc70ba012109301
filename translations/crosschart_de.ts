<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AggregateRows</name>
    <message>
        <source>The engine&apos;s sum part &apos;%1&apos; is not a whole number</source>
        <translation>Der Summenteil &apos;%1&apos; der Datenbank ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>Cannot modify a read-only dataset</source>
        <translation>Eine schreibgeschützte Datenmenge kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Cannot filter the rows of an aggregate</source>
        <translation>Die Zeilen eines Aggregats können nicht gefiltert werden</translation>
    </message>
</context>
<context>
    <name>Alias</name>
    <message>
        <source>Cannot read the aliases file %1: %2</source>
        <translation>Die Alias-Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1, line %2: Alias %3: %4</source>
        <translation>%1, Zeile %2: Alias %3: %4</translation>
    </message>
    <message>
        <source>Alias %1 names no database</source>
        <translation>Der Alias %1 nennt keine Datenbank</translation>
    </message>
    <message>
        <source>Cannot read the aliases file %1: it is not an INI file (not text in UTF-8)</source>
        <translation>Die Alias-Datei %1 kann nicht gelesen werden: Sie ist keine INI-Datei (kein Text in UTF-8)</translation>
    </message>
    <message>
        <source>Cannot read the aliases file %1: it is not an INI file (line %2 is no section, key or comment)</source>
        <translation>Die Alias-Datei %1 kann nicht gelesen werden: Sie ist keine INI-Datei (Zeile %2 ist weder Abschnitt noch Schlüssel noch Kommentar)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid %2 (key %3)</source>
        <translation>&apos;%1&apos; ist kein gültiger Wert für %2 (Schlüssel %3)</translation>
    </message>
    <message>
        <source>the key &apos;%1&apos; is not one a %2 alias takes (%3)</source>
        <translation>den Schlüssel &apos;%1&apos; nimmt ein %2-Alias nicht (%3)</translation>
    </message>
    <message>
        <source>Alias %1: cannot read the password file %2: %3</source>
        <translation>Alias %1: Die Passwortdatei %2 kann nicht gelesen werden: %3</translation>
    </message>
    <message>
        <source>Alias %1: the password file %2 has group or world access; permissions should be u=rw (0600) or less</source>
        <translation>Alias %1: Auf die Passwortdatei %2 haben Gruppe oder andere Zugriff; die Rechte sollten u=rw (0600) oder weniger sein</translation>
    </message>
    <message>
        <source>Alias %1: unknown driver &apos;%2&apos; (use %3)</source>
        <translation>Alias %1: unbekannter Treiber &apos;%2&apos; (%3 verwenden)</translation>
    </message>
    <message>
        <source>timeout in seconds</source>
        <translation>Wartezeit in Sekunden</translation>
    </message>
    <message>
        <source>The aliases file %1 does not exist</source>
        <translation>Die Alias-Datei %1 gibt es nicht</translation>
    </message>
</context>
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
    <message>
        <source>Not a picture format: %1</source>
        <translation>Kein Bildformat: %1</translation>
    </message>
    <message>
        <source>Unknown file format: %1</source>
        <translation>Unbekanntes Dateiformat: %1</translation>
    </message>
</context>
<context>
    <name>ChartFile</name>
    <message>
        <source>Damaged point data</source>
        <translation>Beschädigte Punktdaten</translation>
    </message>
    <message>
        <source>Not a chart file: it holds no chart</source>
        <translation>Keine Diagrammdatei: Sie enthält kein Diagramm</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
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
    <name>ChartSeries</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>ChartValueList</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>ColorPalettes</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>CrossTabCell</name>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Diese Operation ist bei einer geschlossenen Datenmenge nicht möglich</translation>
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
    <name>CrossTabExactSums</name>
    <message>
        <source>The sum for group &apos;%1&apos; and label &apos;%2&apos; is past the largest number a point can hold</source>
        <translation>Die Summe für die Gruppe &apos;%1&apos; und die Beschriftung &apos;%2&apos; übersteigt die größte Zahl, die ein Punkt halten kann</translation>
    </message>
</context>
<context>
    <name>CrossTabPointBudget</name>
    <message>
        <source>The cross-tab needs %1 points, more than the memory allows (%2).</source>
        <translation>Die Kreuztabelle braucht %1 Punkte, mehr als der Speicher erlaubt (%2).</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>Line %1: a quoted field is not closed</source>
        <translation>Zeile %1: Ein Feld in Anführungszeichen ist nicht geschlossen</translation>
    </message>
</context>
<context>
    <name>CustomAxisPanel</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <source>%1 is not a series class</source>
        <translation>%1 ist keine Reihenklasse</translation>
    </message>
</context>
<context>
    <name>DBChartCrossTabEditor</name>
    <message>
        <source>%1 is not a cross-tab source</source>
        <translation>%1 ist keine Kreuztabellen-Quelle</translation>
    </message>
</context>
<context>
    <name>DBChartDataSource</name>
    <message>
        <source>A data set link cannot be bound to no data set</source>
        <translation>Eine Datenmengen-Verknüpfung kann nicht an keine Datenmenge gebunden werden</translation>
    </message>
</context>
<context>
    <name>DataSet</name>
    <message>
        <source>Cannot perform this operation on an open dataset</source>
        <translation>Diese Operation ist bei einer geöffneten Datenmenge nicht möglich</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Diese Operation ist bei einer geschlossenen Datenmenge nicht möglich</translation>
    </message>
    <message>
        <source>A scan reads fields of its own data set only</source>
        <translation>Ein Durchlauf liest nur Felder seiner eigenen Datenmenge</translation>
    </message>
    <message>
        <source>Record not found</source>
        <translation>Datensatz nicht gefunden</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus</translation>
    </message>
</context>
<context>
    <name>DataSourcesList</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige Ganzzahl</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid boolean value</source>
        <translation>&apos;%1&apos; ist kein gültiger Wahrheitswert</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date and time</source>
        <translation>&apos;%1&apos; ist kein gültiges Datum mit Uhrzeit</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid value for the field &apos;%2&apos;</source>
        <translation>&apos;%1&apos; ist kein gültiger Wert für das Feld &apos;%2&apos;</translation>
    </message>
</context>
<context>
    <name>FilterCompiler</name>
    <message>
        <source>IS NULL needs a field</source>
        <translation>IS NULL braucht ein Feld</translation>
    </message>
    <message>
        <source>comparison expected after &apos;%1&apos;</source>
        <translation>Vergleich nach &apos;%1&apos; erwartet</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid boolean value</source>
        <translation>&apos;%1&apos; ist kein gültiger Wahrheitswert</translation>
    </message>
    <message>
        <source>NULL can only be compared with = or &lt;&gt;</source>
        <translation>NULL kann nur mit = oder &lt;&gt; verglichen werden</translation>
    </message>
    <message>
        <source>NULL can only be compared with a field</source>
        <translation>NULL kann nur mit einem Feld verglichen werden</translation>
    </message>
</context>
<context>
    <name>FilterLexer</name>
    <message>
        <source>Invalid filter expression at position %1: %2</source>
        <translation>Ungültiger Filterausdruck an Position %1: %2</translation>
    </message>
    <message>
        <source>missing closing quote</source>
        <translation>schließendes Anführungszeichen fehlt</translation>
    </message>
    <message>
        <source>missing closing bracket</source>
        <translation>schließende Klammer fehlt</translation>
    </message>
    <message>
        <source>empty field name</source>
        <translation>leerer Feldname</translation>
    </message>
    <message>
        <source>unexpected character &apos;%1&apos;</source>
        <translation>unerwartetes Zeichen &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Field name &apos;%1&apos; cannot be written in a filter</source>
        <translation>Der Feldname &apos;%1&apos; kann nicht in einem Filter geschrieben werden</translation>
    </message>
</context>
<context>
    <name>FilterParser</name>
    <message>
        <source>Filter expression too deeply nested</source>
        <translation>Filterausdruck zu tief verschachtelt</translation>
    </message>
    <message>
        <source>&apos;)&apos; expected</source>
        <translation>&apos;)&apos; erwartet</translation>
    </message>
    <message>
        <source>NULL expected</source>
        <translation>NULL erwartet</translation>
    </message>
    <message>
        <source>operand expected at end of expression</source>
        <translation>Operand am Ende des Ausdrucks erwartet</translation>
    </message>
    <message>
        <source>operand expected instead of &apos;%1&apos;</source>
        <translation>Operand statt &apos;%1&apos; erwartet</translation>
    </message>
    <message>
        <source>empty expression</source>
        <translation>leerer Ausdruck</translation>
    </message>
</context>
<context>
    <name>LabelsList</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>LoadProgress</name>
    <message>
        <source>%1 records read</source>
        <translation>%1 Datensätze gelesen</translation>
    </message>
    <message>
        <source>Loading cancelled.</source>
        <translation>Laden abgebrochen.</translation>
    </message>
    <message>
        <source>%1 of about %2 records read</source>
        <translation>%1 von etwa %2 Datensätzen gelesen</translation>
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
    <message>
        <source>Cannot print: %1</source>
        <translation>Drucken nicht möglich: %1</translation>
    </message>
</context>
<context>
    <name>ProgramOptions</name>
    <message>
        <source>Show this text and exit.</source>
        <translation>Diesen Text zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and exit.</source>
        <translation>Die Version des Programms zeigen und beenden.</translation>
    </message>
    <message>
        <source>Read database aliases from FILE (as CROSSCHART_ALIASES does).</source>
        <translation>Datenbank-Aliase aus DATEI lesen (wie CROSSCHART_ALIASES).</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Show the orders of the SQLite database FILE (it becomes SALESDEMO).</source>
        <translation>Die Bestellungen der SQLite-Datenbank DATEI zeigen (sie wird zu SALESDEMO).</translation>
    </message>
    <message>
        <source>Amounts paid per sale date and shipping method, with a drill-down on hover.
With CHARTFILE, shows that saved chart instead of the orders.</source>
        <translation>Bezahlte Beträge je Verkaufstag und Versandart, mit Detailansicht beim Überfahren.
Mit CHARTFILE wird statt der Bestellungen dieses gespeicherte Diagramm gezeigt.</translation>
    </message>
    <message>
        <source>A chart saved by the program (.cchart).</source>
        <translation>Ein vom Programm gespeichertes Diagramm (.cchart).</translation>
    </message>
    <message>
        <source>Only one chart file can be opened, not %1</source>
        <translation>Es kann nur eine Diagrammdatei geöffnet werden, nicht %1</translation>
    </message>
    <message>
        <source>Option --aliases needs a file name</source>
        <translation>Die Option --aliases braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>Option --database needs a file name</source>
        <translation>Die Option --database braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>Usage: crosschart [options] [CHARTFILE]</source>
        <translation>Aufruf: crosschart [Optionen] [CHARTFILE]</translation>
    </message>
    <message>
        <source>
Qt&apos;s own options (-style, -reverse, -platform, -qwindowgeometry, -qwindowtitle,
-stylesheet, -session, ...) are passed to Qt.

Environment:
  CROSSCHART_ALIASES  the aliases file (else crosschart/aliases.ini in
                      $XDG_CONFIG_HOME, then in $XDG_CONFIG_DIRS)

Exit status: 0 when all went well, 1 when the start-up reported an error,
2 for a command line that could not be read.
</source>
        <translation>
Die Optionen von Qt selbst (-style, -reverse, -platform, -qwindowgeometry, -qwindowtitle,
-stylesheet, -session, ...) werden an Qt weitergegeben.

Umgebung:
  CROSSCHART_ALIASES  die Alias-Datei (sonst crosschart/aliases.ini in
                      $XDG_CONFIG_HOME, dann in $XDG_CONFIG_DIRS)

Rückgabewert: 0, wenn alles gut ging, 1, wenn der Start einen Fehler meldete,
2 für eine Befehlszeile, die nicht gelesen werden konnte.
</translation>
    </message>
    <message>
        <source>Try &apos;crosschart --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;crosschart --help&apos;.</translation>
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
    <name>SeriesDetail</name>
    <message>
        <source>A detail series needs a parent series</source>
        <translation>Eine Detailreihe braucht eine übergeordnete Reihe</translation>
    </message>
    <message>
        <source>The detail list of %1 is not a series detail list</source>
        <translation>Die Detailliste von %1 ist keine Reihen-Detailliste</translation>
    </message>
</context>
<context>
    <name>SeriesList</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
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
<context>
    <name>SourceCatalog</name>
    <message>
        <source>Class %1 is not a series source</source>
        <translation>Die Klasse %1 ist keine Reihenquelle</translation>
    </message>
</context>
<context>
    <name>SourceClassCatalog</name>
    <message>
        <source>Class %1 is not a source editor</source>
        <translation>Die Klasse %1 ist kein Quellen-Editor</translation>
    </message>
</context>
<context>
    <name>SpreadsheetSource</name>
    <message>
        <source>Cannot open file &quot;%1&quot;: %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>%1, line %2: &apos;%3&apos; is not a valid floating point value</source>
        <translation>%1, Zeile %2: &apos;%3&apos; ist keine gültige Gleitkommazahl</translation>
    </message>
</context>
<context>
    <name>StreamReader</name>
    <message>
        <source>Error reading %1 on line %2: %3</source>
        <translation>Fehler beim Lesen von %1 in Zeile %2: %3</translation>
    </message>
    <message>
        <source>Line %1: Cannot read a %2 into a %3</source>
        <translation>Zeile %1: Ein %2 kann nicht in ein %3 gelesen werden</translation>
    </message>
    <message>
        <source>Property %1 does not exist</source>
        <translation>Die Eigenschaft %1 gibt es nicht</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Ungültiger Eigenschaftswert</translation>
    </message>
    <message>
        <source>Method %1 does not exist</source>
        <translation>Die Methode %1 gibt es nicht</translation>
    </message>
    <message>
        <source>Component %1 not found</source>
        <translation>Komponente %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Line %1: %2 is not a component class</source>
        <translation>Zeile %1: %2 ist keine Komponentenklasse</translation>
    </message>
</context>
<context>
    <name>StreamSyntax</name>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>&apos;}&apos; expected</source>
        <translation>&apos;}&apos; erwartet</translation>
    </message>
    <message>
        <source>Invalid binary value</source>
        <translation>Ungültiger Binärwert</translation>
    </message>
    <message>
        <source>Invalid name &apos;%1&apos;</source>
        <translation>Ungültiger Name &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid character &apos;%1&apos;</source>
        <translation>Ungültiges Zeichen &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid number</source>
        <translation>Ungültige Zahl</translation>
    </message>
    <message>
        <source>Unterminated string</source>
        <translation>Nicht abgeschlossene Zeichenkette</translation>
    </message>
    <message>
        <source>Invalid character code</source>
        <translation>Ungültiger Zeichencode</translation>
    </message>
    <message>
        <source>End of text expected</source>
        <translation>Ende des Textes erwartet</translation>
    </message>
    <message>
        <source>&apos;%1&apos; expected</source>
        <translation>&apos;%1&apos; erwartet</translation>
    </message>
    <message>
        <source>%1 expected</source>
        <translation>%1 erwartet</translation>
    </message>
    <message>
        <source>&apos;object&apos; expected</source>
        <translation>&apos;object&apos; erwartet</translation>
    </message>
    <message>
        <source>Objects nested too deeply</source>
        <translation>Objekte zu tief verschachtelt</translation>
    </message>
    <message>
        <source>Too many objects</source>
        <translation>Zu viele Objekte</translation>
    </message>
    <message>
        <source>&apos;end&apos; expected</source>
        <translation>&apos;end&apos; erwartet</translation>
    </message>
    <message>
        <source>Property name expected</source>
        <translation>Eigenschaftsname erwartet</translation>
    </message>
    <message>
        <source>String expected</source>
        <translation>Zeichenkette erwartet</translation>
    </message>
    <message>
        <source>Property value expected</source>
        <translation>Eigenschaftswert erwartet</translation>
    </message>
    <message>
        <source>&apos;]&apos; expected</source>
        <translation>&apos;]&apos; erwartet</translation>
    </message>
</context>
<context>
    <name>Table</name>
    <message>
        <source>Missing TableName property</source>
        <translation>Die Eigenschaft TableName fehlt</translation>
    </message>
    <message>
        <source>This table has no key to find a record by; its records cannot be edited.</source>
        <translation>Diese Tabelle hat keinen Schlüssel, über den sich ein Datensatz finden lässt; ihre Datensätze können nicht bearbeitet werden.</translation>
    </message>
</context>
<context>
    <name>TableEdits</name>
    <message>
        <source>The record to write has %1 fields; the table has %2.</source>
        <translation>Der zu schreibende Datensatz hat %1 Felder; die Tabelle hat %2.</translation>
    </message>
    <message>
        <source>No field %1 to write.</source>
        <translation>Kein Feld %1 zum Schreiben.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds a text that is not valid Unicode (a lone surrogate); nothing was written.</source>
        <translation>Das Feld &apos;%1&apos; enthält einen Text, der kein gültiges Unicode ist (ein einzelnes Surrogat); nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; holds a NUL character, which this database cannot store; nothing was written.</source>
        <translation>Das Feld &apos;%1&apos; enthält ein NUL-Zeichen, das diese Datenbank nicht speichern kann; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>The record was changed by another program since it was read.</source>
        <translation>Der Datensatz wurde seit dem Lesen von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>The record&apos;s key names %1 records; nothing was written.</source>
        <translation>Der Schlüssel des Datensatzes nennt %1 Datensätze; nichts wurde geschrieben.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sk_SK" sourcelanguage="en">
<context>
    <name>Messages</name>
    <message>
        <source>Dataset is read-only.</source>
        <translation>Tabuľka je otvorená len na čítanie.</translation>
    </message>
    <message>
        <source>The dataset is empty</source>
        <translation>Zoznam neobsahuje žiadny záznam.</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Záznam nie je otvorený na úpravu.</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Túto operáciu nemožno vykonať nad zatvorenou tabuľkou.</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an open dataset</source>
        <translation>Túto operáciu nemožno vykonať nad otvorenou tabuľkou.</translation>
    </message>
    <message>
        <source>Record not found</source>
        <translation>Záznam sa nenašiel.</translation>
    </message>
    <message>
        <source>Operation not allowed, dataset "%1" is not in an edit or insert state.</source>
        <translation>Operácia nie je dovolená: záznam tabuľky „%1“ nie je otvorený na úpravu.</translation>
    </message>
    <message>
        <source>Field "%1" not found</source>
        <translation>Pole „%1“ sa nenašlo.</translation>
    </message>
    <message>
        <source>Duplicate field name "%1"</source>
        <translation>Pole „%1“ je uvedené dvakrát.</translation>
    </message>
    <message>
        <source>Field "%1" cannot be modified</source>
        <translation>Pole „%1“ nemožno meniť.</translation>
    </message>
    <message>
        <source>Type mismatch for field "%1"</source>
        <translation>Pole „%1“ má iný typ, než sa očakáva.</translation>
    </message>
    <message>
        <source>Cannot access field "%1" as type %2</source>
        <translation>Pole „%1“ nemožno čítať ako typ %2.</translation>
    </message>
    <message>
        <source>%1 is not a valid value for field "%2". The allowed range is %3 to %4</source>
        <translation>%1 nie je platná hodnota poľa „%2“. Pole berie hodnoty od %3 do %4.</translation>
    </message>
    <message>
        <source>Field "%1" cannot be calculated</source>
        <translation>Pole „%1“ nemožno vypočítať.</translation>
    </message>
    <message>
        <source>Field "%1" is of an unknown type</source>
        <translation>Pole „%1“ má neznámy typ.</translation>
    </message>
    <message>
        <source>"%1" is not a valid floating point value</source>
        <translation>„%1“ nie je platné číslo.</translation>
    </message>
    <message>
        <source>"%1" is not a valid boolean value</source>
        <translation>„%1“ nie je platná logická hodnota.</translation>
    </message>
    <message>
        <source>"%1" is not a valid date and time</source>
        <translation>„%1“ nie je platný dátum a čas.</translation>
    </message>
    <message>
        <source>Invalid date</source>
        <translation>Neplatný dátum. Zadajte deň, mesiac a rok v tvare d.m.rrrr.</translation>
    </message>
    <message>
        <source>"%1" is not a valid date format</source>
        <translation>„%1“ nie je dátum. Zadajte ho v tvare d.m.rrrr.</translation>
    </message>
    <message>
        <source>"%1" is an invalid integer</source>
        <translation>„%1“ nie je platné celé číslo.</translation>
    </message>
    <message>
        <source>Cannot open file "%1". %2</source>
        <translation>Súbor „%1“ sa nedá otvoriť. %2</translation>
    </message>
    <message>
        <source>The file is in use by another process.</source>
        <translation>Súbor práve používa iný program.</translation>
    </message>
    <message>
        <source>The name is taken.</source>
        <translation>Názov už patrí inému súboru.</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Súbor alebo priečinok neexistuje.</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Prístup bol odmietnutý.</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Na disku nie je voľné miesto.</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Disk je len na čítanie.</translation>
    </message>
    <message>
        <source>Printing in progress</source>
        <translation>Práve sa tlačí.</translation>
    </message>
    <message>
        <source>Printer is not currently printing</source>
        <translation>Tlačiareň práve netlačí.</translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation>Nie je vybraná žiadna predvolená tlačiareň.</translation>
    </message>
    <message>
        <source>Printing failed</source>
        <translation>Tlač zlyhala.</translation>
    </message>
    <message>
        <source>Cannot write the file %1</source>
        <translation>Súbor %1 sa nedá zapísať.</translation>
    </message>
    <message>
        <source>Invalid DBF file.</source>
        <translation>Neplatný súbor DBF.</translation>
    </message>
    <message>
        <source>Invalid DBF file. Invalid field definition.</source>
        <translation>Neplatný súbor DBF: chybná definícia poľa.</translation>
    </message>
    <message>
        <source>Exclusive access is required for this operation.</source>
        <translation>Táto operácia potrebuje tabuľku len pre seba: zatvorte ju v ostatných programoch a skúste to znova.</translation>
    </message>
    <message>
        <source>Record locked.</source>
        <translation>Záznam práve upravuje iný používateľ. Skúste to znova neskôr.</translation>
    </message>
    <message>
        <source>Record deleted by another user.</source>
        <translation>Záznam medzitým zmazal iný používateľ.</translation>
    </message>
    <message>
        <source>Error while writing occurred. (Disk full?)</source>
        <translation>Pri zápise nastala chyba. (Je disk plný?)</translation>
    </message>
    <message>
        <source>Error while writing occurred; indexes probably corrupted. (Disk full?)</source>
        <translation>Pri zápise nastala chyba; indexy sú pravdepodobne poškodené. (Je disk plný?)</translation>
    </message>
    <message>
        <source>Timed out waiting for a lock on "%1"; another user holds it.</source>
        <translation>Súbor „%1“ práve uzamkol iný používateľ. Skúste to znova neskôr.</translation>
    </message>
    <message>
        <source>The system refused a lock on "%1".</source>
        <translation>Systém odmietol uzamknúť súbor „%1“.</translation>
    </message>
    <message>
        <source>Invalid field count: %1 (must be between 1 and 4095).</source>
        <translation>Neplatný počet polí: %1 (musí byť od 1 do 4095).</translation>
    </message>
    <message>
        <source>Cannot create field "%1", VCL field type %2 not supported by DBF.</source>
        <translation>Pole „%1“ nemožno vytvoriť: typ poľa %2 súbor DBF nepozná.</translation>
    </message>
    <message>
        <source>Open: file not found: "%1".</source>
        <translation>Súbor „%1“ sa nenašiel.</translation>
    </message>
    <message>
        <source>Memo block length %1 is outside 32-65535.</source>
        <translation>Dĺžka bloku poznámok %1 je mimo rozsahu 32 až 65535.</translation>
    </message>
    <message>
        <source>Record length %1 exceeds 65535 bytes.</source>
        <translation>Dĺžka záznamu %1 presahuje 65535 bajtov.</translation>
    </message>
    <message>
        <source>An index of "%1" cannot be rebuilt by packing.</source>
        <translation>Index tabuľky „%1“ sa pri zhusťovaní nedá znova vytvoriť.</translation>
    </message>
    <message>
        <source>No free name for packing "%1".</source>
        <translation>Na zhustenie tabuľky „%1“ nie je voľný názov súboru.</translation>
    </message>
    <message>
        <source>"%1" cannot be packed: its name holds control characters.</source>
        <translation>Tabuľku „%1“ nemožno zhustiť: jej názov obsahuje riadiace znaky.</translation>
    </message>
    <message>
        <source>Tables in memory are not supported.</source>
        <translation>Tabuľky v pamäti nie sú podporované.</translation>
    </message>
    <message>
        <source>The packing of "%1" was interrupted and cannot be completed.</source>
        <translation>Zhusťovanie tabuľky „%1“ bolo prerušené a nedá sa dokončiť.</translation>
    </message>
    <message>
        <source>Index file "%1" is corrupt: %2.</source>
        <translation>Indexový súbor „%1“ je poškodený: %2.</translation>
    </message>
    <message>
        <source>Can not create index: too many indexes in file.</source>
        <translation>Index nemožno vytvoriť: súbor už má najväčší počet indexov.</translation>
    </message>
    <message>
        <source>Index file "%1" would grow beyond its page numbers.</source>
        <translation>Indexový súbor „%1“ by prekročil najväčšiu dovolenú veľkosť.</translation>
    </message>
    <message>
        <source>No index tag is selected.</source>
        <translation>Nie je vybraný žiadny index.</translation>
    </message>
    <message>
        <source>Index "%1" does not exist.</source>
        <translation>Index „%1“ neexistuje.</translation>
    </message>
    <message>
        <source>Invalid memo file "%1": block length %2.</source>
        <translation>Neplatný súbor poznámok „%1“: dĺžka bloku %2.</translation>
    </message>
    <message>
        <source>Index result for "%1" too long, &gt;100 characters (%2).</source>
        <translation>Kľúč indexu „%1“ je dlhší ako 100 znakov (%2).</translation>
    </message>
    <message>
        <source>Invalid index type: can only be string or float.</source>
        <translation>Neplatný typ indexu: index môže byť len textový alebo číselný.</translation>
    </message>
    <message>
        <source>Index tag build: more keys than planned.</source>
        <translation>Pri vytváraní indexu vzniklo viac kľúčov, než sa čakalo.</translation>
    </message>
    <message>
        <source>Index tag build: fewer keys than planned.</source>
        <translation>Pri vytváraní indexu vzniklo menej kľúčov, než sa čakalo.</translation>
    </message>
    <message>
        <source>Key violation. (Key already present in file).
Index: %1
Record=%2 Key='%3'.</source>
        <translation>Kľúč už v súbore je (kľúč sa nesmie opakovať).
Index: %1
Záznam=%2 Kľúč='%3'.</translation>
    </message>
    <message>
        <source>Index based on unknown field "%1".</source>
        <translation>Index je založený na neznámom poli „%1“.</translation>
    </message>
    <message>
        <source>Field "%1" is an invalid field type to base index on.</source>
        <translation>Na poli „%1“ nemožno založiť index: má nevhodný typ.</translation>
    </message>
    <message>
        <source>Value %1 does not fit into field "%2" (width %3).</source>
        <translation>Hodnota %1 sa nezmestí do poľa „%2“ (šírka %3).</translation>
    </message>
    <message>
        <source>Field "%1" cannot hold a value of this type.</source>
        <translation>Pole „%1“ nemôže obsahovať hodnotu tohto typu.</translation>
    </message>
    <message>
        <source>Unknown variable '%1' found.</source>
        <translation>Neznáma premenná '%1'.</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Priveľa argumentov.</translation>
    </message>
    <message>
        <source>Operator/function missing</source>
        <translation>Chýba operátor alebo funkcia.</translation>
    </message>
    <message>
        <source>Empty expression</source>
        <translation>Prázdny výraz.</translation>
    </message>
    <message>
        <source>Expression nested too deeply</source>
        <translation>Výraz je vnorený príliš hlboko.</translation>
    </message>
    <message>
        <source>Function or operand has too many arguments</source>
        <translation>Funkcia alebo operand má priveľa argumentov.</translation>
    </message>
    <message>
        <source>Function or operand has too few arguments</source>
        <translation>Funkcia alebo operand má primálo argumentov.</translation>
    </message>
    <message>
        <source>No function with this name, remove brackets for variable</source>
        <translation>Funkcia s týmto názvom neexistuje; pri premennej vynechajte zátvorky.</translation>
    </message>
    <message>
        <source>Argument type mismatch</source>
        <translation>Argument má nesprávny typ.</translation>
    </message>
    <message>
        <source>Unequal brackets</source>
        <translation>Počet ľavých a pravých zátvoriek nie je rovnaký.</translation>
    </message>
    <message>
        <source>Missing operator between '%1' and '%2'</source>
        <translation>Medzi '%1' a '%2' chýba operátor.</translation>
    </message>
    <message>
        <source>Missing closing bracket</source>
        <translation>Chýba pravá zátvorka.</translation>
    </message>
    <message>
        <source>Missing operator between )(</source>
        <translation>Medzi ) a ( chýba operátor.</translation>
    </message>
    <message>
        <source>Missing operator between ) and constant/variable</source>
        <translation>Medzi ) a konštantou alebo premennou chýba operátor.</translation>
    </message>
    <message>
        <source>Missing operator between constant/variable and (</source>
        <translation>Medzi konštantou alebo premennou a ( chýba operátor.</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Výsledok výpočtu je príliš veľký.</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Delenie nulou.</translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation>Výsledok výpočtu sa nezmestí do celého čísla.</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Neplatná operácia s desatinným číslom.</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Delenie nulou.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Uložiť</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Uložiť všetko</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otvoriť</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>Án&amp;o</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Áno pre &amp;všetko</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Nie pre všetk&amp;o</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Prerušiť</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Skúsiť znova</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorovať</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavrieť</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušiť</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Zahodiť</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomocník</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Použiť</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Nastaviť pôvodné</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Obnoviť štandardné</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Drive</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Priečinok</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Neznámy</translation>
    </message>
</context>
</TS>

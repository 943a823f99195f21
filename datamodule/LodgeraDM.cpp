#include "datamodule/LodgeraDM.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

#include "datamodule/BirthDate.h"
#include "datamodule/GuestStayRules.h"
#include "datamodule/ReserveChecks.h"
#include "db/fields.h"
#include "platform/formatsettings.h"

namespace lodgera::ui {

namespace {

// The reservation fields that "another room" copies: positions 0 to 10 of the table's
// field order, arrival (D_OD) to identity document (OP).
constexpr int AnotherRoomFieldCount = 11;

// The guest book keeps these fields in capitals: its inputs type them so, and its filters
// compare them with letter case.
constexpr std::string_view GuestCapitals[] = {"PRIEZVISKO", "OP", "MESTO", "STAT"};

bool KeptInCapitals(std::string_view field) {
    return std::any_of(std::begin(GuestCapitals), std::end(GuestCapitals),
                       [&](std::string_view name) { return db::SameFieldName(name, field); });
}

// Capitals as the guest book's inputs type them.
std::string Capitals(const std::string& text) {
    return QLocale().toUpper(QString::fromStdString(text)).toStdString();
}

// What the refusal of a record deleted by another user tells, by table: the record, and
// what the editing box can still do with its values.
struct TDeletedRecordTexts {
    const char* Edit;
    const char* Save;
};
constexpr TDeletedRecordTexts HostiaDeleted{
    "Tento záznam medzitým zmazal iný používateľ, opraviť ho už nemožno. "
    "Jeho údaje uložíte ako nový záznam tlačidlom „Nový“.",
    "Tento záznam medzitým zmazal iný používateľ, zmeny sa nezapísali. "
    "Uložíte ich ako nový záznam tlačidlom „Nový“ alebo ich zahodíte tlačidlom „Nezapíš“."};
constexpr TDeletedRecordTexts ReserveDeleted{
    "Túto rezerváciu medzitým zmazal iný používateľ, opraviť ju už nemožno. "
    "Jej údaje uložíte ako novú rezerváciu tlačidlom „Nová“.",
    "Túto rezerváciu medzitým zmazal iný používateľ, zmeny sa nezapísali. "
    "Uložíte ich ako novú rezerváciu tlačidlom „Nová“ alebo ich zahodíte tlačidlom „Nezapíš“."};
constexpr TDeletedRecordTexts IzbyDeleted{
    "Túto izbu medzitým zmazal iný používateľ, opraviť ju už nemožno. Ak ju treba, pridajte ju znova.",
    "Túto izbu medzitým zmazal iný používateľ, zmeny sa nezapísali. Zrušte ich a izbu pridajte znova."};

}  // namespace

TDM::TDM(platform::IClock& clock, platform::IDialogs& dialogs, const std::string& tablesFolder)
    : THostia("THostia"), Query("Query"), TIzby("TIzby"), TReserve("TReserve"),
      clock_(clock), dialogs_(dialogs) {
    DSHostia.SetDataSet(&THostia);
    DSIzby.SetDataSet(&TIzby);
    DSReserve.SetDataSet(&TReserve);

    for (storage::TDbf* table : {&THostia, &Query, &TIzby, &TReserve}) {
        table->SetTableLevel(4);
        table->SetClock(&clock_);
    }
    THostia.SetTableName("HOSTIA.DBF");
    TIzby.SetTableName("IZBY.DBF");
    TReserve.SetTableName("RESERVE.DBF");
    if (!tablesFolder.empty()) {
        for (storage::TDbf* table : {&THostia, &TIzby, &TReserve}) table->SetFilePath(tablesFolder);
    }
    Query.SetFilterOptions({db::foCaseInsensitive});
    TReserve.SetFilterOptions({db::foCaseInsensitive});
    TReserve.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
    TReserve.SetIndexName("D_OD");

    THostia.OnNewRecord = [this](db::TDataSet& ds) { THostiaNewRecord(ds); };
    THostia.AfterOpen = [this](db::TDataSet& ds) { THostiaAfterOpen(ds); };
    THostia.BeforePost = [this](db::TDataSet& ds) { THostiaBeforePost(ds); };
    TReserve.BeforeOpen = [this](db::TDataSet& ds) { TReserveBeforeOpen(ds); };
    TReserve.AfterOpen = [this](db::TDataSet& ds) { TReserveAfterOpen(ds); };
    TReserve.OnCalcFields = [this](db::TDataSet& ds) { TReserveCalcFields(ds); };
    TReserve.OnNewRecord = [this](db::TDataSet& ds) { TReserveNewRecord(ds); };
    TReserve.BeforePost = [](db::TDataSet& ds) { CheckReservation(ds); };
    TReserve.OnIndexMissing = [this](storage::TDbf& dbf, bool& deleteLink) { TReserveIndexMissing(dbf, deleteLink); };
    for (storage::TDbf* table : {&THostia, &TIzby, &TReserve}) {
        table->OnEditError = [this](db::TDataSet& ds, const db::EDatabaseError& e, db::TDataAction&) {
            RecordDeletedError(ds, e, false);
        };
        table->OnPostError = [this](db::TDataSet& ds, const db::EDatabaseError& e, db::TDataAction&) {
            RecordDeletedError(ds, e, true);
        };
    }

    DataModuleCreate();
}

// The datasets close themselves as members; the windows bound to the data sources are
// destroyed before the data module.
TDM::~TDM() = default;

std::vector<TDM::TComponent> TDM::Components() {
    return {
        {"DSHostia", nullptr, &DSHostia}, {"THostia", &THostia, nullptr}, {"Query", &Query, nullptr},
        {"TIzby", &TIzby, nullptr},       {"DSIzby", nullptr, &DSIzby},   {"DSReserve", nullptr, &DSReserve},
        {"TReserve", &TReserve, nullptr},
    };
}

void TDM::DataModuleCreate() {
    platform::TFormatSettings& settings = platform::FormatSettings();
    settings.ShortDateFormat = "d.m.yyyy";
    settings.DateSeparator = '.';
}

void TDM::CloseAllTables() {
    for (const TComponent& c : Components()) {
        if (c.DataSet) c.DataSet->Close();
    }
}

void TDM::THostiaNewRecord(db::TDataSet& dataSet) {
    const platform::TDateTime today = clock_.Today();
    dataSet.FieldByName("D_OD").SetAsDateTime(today);
    dataSet.FieldByName("D_DO").SetAsDateTime(today + 1);
}

// The guest table's fields are made anew at every open.
void TDM::THostiaAfterOpen(db::TDataSet& dataSet) {
    if (db::TField* birth = dataSet.FindField("D_NAR")) {
        birth->OnSetText = [this](db::TField& field, std::string_view text) {
            if (text.find_first_not_of(' ') == std::string_view::npos) field.Clear();
            else field.SetAsDateTime(StrToBirthDate(text, clock_.Today()));
        };
    }
}

void TDM::THostiaBeforePost(db::TDataSet& dataSet) { CheckGuestStay(dataSet, clock_.Today()); }

// The field objects are made once, at the first open, and survive every later close and
// open: the calendar reopens the table at each change of period.
void TDM::TReserveBeforeOpen(db::TDataSet& dataSet) {
    if (dataSet.FieldCount() == 0) {
        dataSet.FieldDefs().Update();
        for (int i = 0; i < dataSet.FieldDefs().Count(); ++i) dataSet.FieldDefs()[i].CreateField(dataSet);
        dataSet.CreateField<db::TIntegerField>("NOCI", db::fkCalculated);
    }
    nights_ = {dataSet.FindField("D_OD"), dataSet.FindField("D_DO"), dataSet.FindField("NOCI")};
}

void TDM::TReserveAfterOpen(db::TDataSet& dataSet) {
    for (const char* name : {"N1", "N2"}) {
        dataSet.FieldByName(name).OnChange = [this](db::TField& sender) { RecalcPrice(sender); };
    }
    // The dataset recalculates NOCI after every change of a stored field, but tells only
    // the controls of the field that changed: writing NOCI here as well tells its own, so
    // that the editor shows the nights of the changed dates before the record is saved.
    for (const char* name : {"D_OD", "D_DO"}) {
        dataSet.FieldByName(name).OnChange = [this](db::TField& sender) {
            if (nights_.Nights) SetNights(*nights_.Nights, sender.DataSet());
        };
    }
}

void TDM::TReserveNewRecord(db::TDataSet& dataSet) {
    dataSet.FieldByName("D_ZAPIS").SetAsDateTime(clock_.Today());
}

void TDM::TReserveCalcFields(db::TDataSet& dataSet) {
    SetNights(nights_.Nights ? *nights_.Nights : dataSet.FieldByName("NOCI"), dataSet);
}

void TDM::SetNights(db::TField& target, db::TDataSet& dataSet) const {
    if (const std::optional<double> days = StayDays(dataSet)) {
        target.SetAsInteger(static_cast<std::int32_t>(std::nearbyint(*days)));
    } else {
        target.Clear();
    }
}

// An empty date is no day: read as day 0 it would count some 46000 nights (older data and
// other programs store reservations without a departure).
std::optional<double> TDM::StayDays(db::TDataSet& dataSet) const {
    const bool cached = &dataSet == &TReserve;
    db::TField& from = cached && nights_.From ? *nights_.From : dataSet.FieldByName("D_OD");
    db::TField& to = cached && nights_.To ? *nights_.To : dataSet.FieldByName("D_DO");
    const std::optional<platform::TDateTime> arrival = from.AsOptionalDateTime();
    if (!arrival) return std::nullopt;
    const std::optional<platform::TDateTime> departure = to.AsOptionalDateTime();
    if (!departure) return std::nullopt;
    return *departure - *arrival;
}

// The engine's default, dropping the table's link to the missing file, is kept: the
// declared index D_OD then re-creates the file from the records as the table opens.
void TDM::TReserveIndexMissing(storage::TDbf&, bool&) {
    dialogs_.ShowMessage("Chýba indexový súbor!");
}

// Any other error is left to fail as it is (the action stays daFail).
void TDM::RecordDeletedError(const db::TDataSet& dataSet, const db::EDatabaseError& e, bool saving) const {
    if (!dynamic_cast<const storage::EDbfRecordDeleted*>(&e)) return;
    const TDeletedRecordTexts& texts = &dataSet == &TReserve ? ReserveDeleted
                                       : &dataSet == &TIzby  ? IzbyDeleted
                                                             : HostiaDeleted;
    throw db::EDatabaseError(saving ? texts.Save : texts.Edit);
}

// The stored fields only, in their order; a value that the rules of an earlier field
// changed on the way (the price, from the beds) is set again.
bool TDM::NewFromDeletedRecord(storage::TDbf& table) {
    if (!table.ActiveRecordDeletedByOther()) return false;
    if (table.State() == db::dsEdit) table.UpdateRecord();  // a control's pending text too
    std::vector<db::TVariant> values;
    values.reserve(static_cast<std::size_t>(table.FieldCount()));
    for (int i = 0; i < table.FieldCount(); ++i) values.push_back(table.Fields(i).Value());
    table.Cancel();
    table.Append();
    const auto stored = [&](int i) { return table.Fields(i).FieldKind() == db::fkData; };
    for (int i = 0; i < table.FieldCount(); ++i)
        if (stored(i)) table.Fields(i).SetValue(values[static_cast<std::size_t>(i)]);
    for (int i = 0; i < table.FieldCount(); ++i)
        if (stored(i) && !(table.Fields(i).Value() == values[static_cast<std::size_t>(i)]))
            table.Fields(i).SetValue(values[static_cast<std::size_t>(i)]);
    return true;
}

// The nights are not rounded here. Without both dates the price is unknown: it is cleared
// rather than kept, since it was made for other beds.
void TDM::RecalcPrice(db::TField& sender) {
    db::TDataSet& ds = sender.DataSet();
    db::TField& price = ds.FieldByName("CENA");
    const std::optional<double> nights = StayDays(ds);
    if (!nights) {
        price.Clear();
        return;
    }
    const TRoomInfo room = GetRoomInfo(ds.FieldByName("IZBA").AsString());
    price.SetAsFloat((ds.FieldByName("N1").AsInteger() * room.Cena1 + ds.FieldByName("N2").AsInteger() * room.Cena2) *
                     *nights);
}

TRoomInfo TDM::GetRoomInfo(std::string_view room) {
    if (!TIzby.Active()) TIzby.Open();
    TRoomInfo info;
    if (TIzby.Locate("IZBA", db::TVariant(room), {})) {
        info.Kapacita = TIzby.FieldByName("KAPACITA").AsInteger();
        info.Cena1 = TIzby.FieldByName("CENA1").AsFloat();
        info.Cena2 = TIzby.FieldByName("CENA2").AsFloat();
    }
    return info;
}

void TDM::ReserveToGuestBook() { ReserveToGuestBook(TReserve); }

void TDM::ReserveToGuestBook(const db::TDataSet& reservation) {
    if (ShowGuestBook && !ShowGuestBook()) return;
    if (!THostia.Active()) THostia.Open();
    // A guest record still being written is settled before the search (a locate leaves it
    // pending, and the append below would post it anyway): a second copy of the same
    // reservation then finds the first instead of making another.
    THostia.CheckBrowseMode();
    // The surname is looked for as the copy stores it.
    const db::TField& surname = reservation.FieldByName("PRIEZVISKO");
    const std::vector<db::TVariant> key{
        reservation.FieldByName("D_OD").Value(),
        surname.IsNull() ? surname.Value() : db::TVariant(Capitals(surname.AsString())),
        reservation.FieldByName("MENO").Value()};
    if (THostia.Locate("D_OD;PRIEZVISKO;MENO", key, {})) return;
    THostia.Append();
    for (int i = 0; i < reservation.FieldCount(); ++i) {
        const db::TField& from = reservation.Fields(i);
        db::TField* to = THostia.FindField(from.FieldName());
        if (!to) continue;
        if (KeptInCapitals(from.FieldName()) && !from.IsNull()) to->SetAsString(Capitals(from.AsString()));
        else to->SetValue(from.Value());
    }
}

void TDM::ReserveAnotherRoom() {
    const int count = std::min(AnotherRoomFieldCount, TReserve.FieldCount());
    std::vector<std::string> texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) texts.push_back(TReserve.Fields(i).AsString());
    TReserve.Append();
    for (int i = 0; i < count; ++i) {
        db::TField& field = TReserve.Fields(i);
        if (field.IsNull()) field.SetAsString(texts[i]);
    }
    TReserve.FieldByName("IZBA").SetAsString("");
}

void TDM::CopyRecord(db::TDataSet& source, db::TDataSet& destination, std::string_view except) {
    std::vector<std::string> texts;
    texts.reserve(source.FieldCount());
    for (int i = 0; i < source.FieldCount(); ++i) texts.push_back(source.Fields(i).AsString());
    if (destination.State() != db::dsEdit && destination.State() != db::dsInsert) destination.Append();
    for (int i = 0; i < destination.FieldCount(); ++i) {
        db::TField& field = destination.Fields(i);
        if (except.find(field.FieldName()) != std::string_view::npos) continue;
        const db::TField* from = source.FindField(field.FieldName());
        if (!from) continue;
        field.SetAsString(texts[from->Index()]);
    }
}

}  // namespace lodgera::ui

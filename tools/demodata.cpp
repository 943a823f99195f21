/*
 * Writes the rooms first, then walks through the calendar of each room, adding a reservation for
 * every stay and, for stays that have begun, one or two guest book records. The tables must
 * already exist in the folder, since they are only opened here. A single TDice runs through the
 * whole fill, so a draw added, removed or moved changes all the data made after it. The
 * reservation and the customer's guest book record share the same document number and dates. A
 * last reservation is laid on purpose over a stay of room 104.
 */
#include "tools/demodata.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "storage/dataset/dbf.h"

namespace lodgera::tables {

namespace {

struct TRoom {
    const char* Izba;
    int Kapacita;
    // Cena1 is charged for each of the n1 persons of a stay and Cena2 for each of the n2; a Cena2
    // of 0 means that the room takes no n2 persons.
    double Cena1, Cena2;
};
// The double booking finds room 104 by its name but takes its price from position 3, so the two
// must stay together.
constexpr std::array<TRoom, 8> Rooms{{
    {"101", 2, 24.00, 14.00}, {"102", 3, 28.00, 16.00}, {"103", 2, 24.00, 14.00}, {"104", 4, 35.00, 18.00},
    {"201", 2, 26.00, 15.00}, {"202", 3, 30.00, 17.00}, {"203", 1, 19.50, 0.00},  {"301", 5, 42.00, 20.00},
}};

struct TPerson {
    const char* Priezvisko;
    const char* Meno;
    const char* Ulica;
    const char* Mesto;
    // Compared with "ČR" as a whole string to choose the document prefix, the telephone prefix and
    // the guest book's country code; any other value is treated as Slovak.
    const char* Stat;
    const char* MiestoNar;
};
constexpr std::array<TPerson, 16> People{{
    {"Novák", "Ján", "Hlavná 12", "Žilina", "SR", "Žilina"},
    {"Horváthová", "Mária", "Štúrova 4", "Košice", "SR", "Prešov"},
    {"Kováč", "Peter", "Námestie SNP 7", "Banská Bystrica", "SR", "Zvolen"},
    {"Šťastný", "Ľubomír", "Dlhá 30", "Trenčín", "SR", "Trenčín"},
    {"Dvořák", "Jiří", "Vinohradská 88", "Praha", "ČR", "Praha"},
    {"Černá", "Kateřina", "Údolní 5", "Brno", "ČR", "Brno"},
    {"Marková", "Zuzana", "Jesenského 2", "Martin", "SR", "Martin"},
    {"Ľupták", "Ondrej", "Poľná 19", "Nitra", "SR", "Nitra"},
    {"Procházka", "Tomáš", "Masarykova 41", "Ostrava", "ČR", "Opava"},
    {"Kučera", "Pavel", "Nádražní 3", "Olomouc", "ČR", "Olomouc"},
    {"Veselá", "Jana", "Krížna 15", "Bratislava", "SR", "Trnava"},
    {"Tóth", "Gabriel", "Hviezdoslavova 9", "Komárno", "SR", "Komárno"},
    {"Baláž", "Michal", "Sládkovičova 21", "Poprad", "SR", "Kežmarok"},
    {"Růžička", "Václav", "Husova 6", "Plzeň", "ČR", "Plzeň"},
    {"Žilinská", "Eva", "Lipová 11", "Prievidza", "SR", "Handlová"},
    {"Szabó", "Ádám", "Kostolná 1", "Dunajská Streda", "SR", "Šamorín"},
}};

constexpr std::array<const char*, 8> Children{"Adam", "Sofia", "Matúš", "Tereza", "Jakub", "Nela", "Šimon", "Ema"};

// A fixed sequence of numbers, so that one day always gives one guest house.
class TDice {
public:
    int Below(std::size_t n) { return Below(static_cast<int>(n)); }
    int Below(int n) {
        // The unsigned product wraps round at 64 bits, which the language defines, so the sequence
        // does not depend on the platform.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves the upper 31 bits, so the remainder always fits an int. The result runs
        // from 0 to n - 1, and n must be above 0.
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t state_ = 20161215;
};

// Goes through the UTF-8 text, trying the accented letters first and then the plain ones a to z.
// Whatever is neither is copied byte by byte, so a letter that is already a capital stays whole:
// "Žilina" gives "ŽILINA".
std::string Capitals(const std::string& utf8) {
    // The program stores surnames, towns and document numbers in capitals; the demo
    // names use letters whose capitals are known here.
    static const std::array<std::pair<const char*, const char*>, 18> pairs{{
        {"á", "Á"}, {"ä", "Ä"}, {"č", "Č"}, {"ď", "Ď"}, {"é", "É"}, {"ě", "Ě"}, {"í", "Í"}, {"ľ", "Ľ"}, {"ň", "Ň"},
        {"ó", "Ó"}, {"ô", "Ô"}, {"ř", "Ř"}, {"š", "Š"}, {"ť", "Ť"}, {"ú", "Ú"}, {"ů", "Ů"}, {"ý", "Ý"}, {"ž", "Ž"},
    }};
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        bool done = false;
        for (const auto& [lower, upper] : pairs) {
            const std::string l(lower);
            if (utf8.compare(i, l.size(), l) == 0) {
                out += upper;
                i += l.size();
                done = true;
                break;
            }
        }
        if (done) continue;
        const char c = utf8[i++];
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

void Open(storage::TDbf& t, const std::string& folder, const char* name) {
    t.SetFilePath(folder);
    t.SetTableName(name);
    t.Open();
}

void FillRooms(const std::string& folder) {
    storage::TDbf t;
    Open(t, folder, "IZBY.DBF");
    for (const TRoom& r : Rooms) {
        t.Append();
        t.FieldByName("IZBA").SetAsString(r.Izba);
        t.FieldByName("KAPACITA").SetAsInteger(r.Kapacita);
        t.FieldByName("CENA1").SetAsFloat(r.Cena1);
        t.FieldByName("CENA2").SetAsFloat(r.Cena2);
        t.Post();
    }
}

// Takes seven draws, one for the letter and six for the digits. The longest result, "CZ" with a
// letter and six digits, has 9 characters and fits the 15 of the OP field.
std::string DocumentNumber(TDice& dice, const char* stat) {
    std::string op = std::string(stat) == "ČR" ? "CZ" : "E";
    op += static_cast<char>('A' + dice.Below(26));
    for (int i = 0; i < 6; ++i) op += static_cast<char>('0' + dice.Below(10));
    return op;
}

// One guest of a stay in the guest book: the customer, or a member of the party.
void AddGuest(storage::TDbf& h, const TPerson& p, const char* meno, platform::TDateTime born, const std::string& op,
              platform::TDateTime od, platform::TDateTime dd, int index) {
    h.Append();
    h.FieldByName("PRIEZVISKO").SetAsString(Capitals(p.Priezvisko));
    h.FieldByName("MENO").SetAsString(meno);
    // A date of 0 stands for "not given", and the field is then left unset.
    if (born != 0) h.FieldByName("D_NAR").SetAsDateTime(born);
    h.FieldByName("MIESTO_NAR").SetAsString(p.MiestoNar);
    h.FieldByName("OP").SetAsString(op);
    h.FieldByName("ULICA").SetAsString(p.Ulica);
    h.FieldByName("MESTO").SetAsString(Capitals(p.Mesto));
    h.FieldByName("STAT").SetAsString(std::string(p.Stat) == "ČR" ? "CZE" : "SVK");
    // The remainder is taken before the sum, so the number always has six digits: index 3 gives
    // 100000 + 23757 = 123757.
    if (index % 3 == 0) h.FieldByName("TELEFON").SetAsString("+421 905 " + std::to_string(100000 + index * 7919 % 900000));
    if (index % 4 == 1) h.FieldByName("EMAIL").SetAsString("host" + std::to_string(index) + "@example.sk");
    if (index % 7 == 2) h.FieldByName("POZNAMKA").SetAsString("Pes v izbe");
    h.FieldByName("D_OD").SetAsDateTime(od);
    h.FieldByName("D_DO").SetAsDateTime(dd);
    h.Post();
}

}  // namespace

void FillDemoTables(const std::string& folder, platform::TDateTime today) {
    // The time of day is dropped so that the comparisons with arrival and departure below work on
    // whole days.
    today = std::trunc(today);
    FillRooms(folder);
    storage::TDbf r, h;
    Open(r, folder, "RESERVE.DBF");
    Open(h, folder, "HOSTIA.DBF");
    TDice dice;
    // Runs on from room to room, so the sixteen people take turns over the whole house instead of
    // starting again with each room.
    int person = 0;
    int guestIndex = 0;
    bool withoutBirthDate = false;
    // Arrivals of room 104 whose stays take the night two days after today or come later:
    // the double booking below lands on one of them.
    platform::TDateTime doubleBooked = 0;
    // Each room: stays one after another from about two months back to four ahead.
    for (const TRoom& room : Rooms) {
        platform::TDateTime day = today - 62 + dice.Below(6);
        // Only the arrival is held below this limit; a stay that begins on day 119 may end as late
        // as day 126.
        while (day < today + 120) {
            const int nights = 1 + dice.Below(7);
            const platform::TDateTime od = day, dd = day + nights;
            if (std::string(room.Izba) == "104" && doubleBooked == 0 && dd > today + 2) {
                // A stay from today + 1 to today + 4 gives today + 2, and one that arrives on
                // today + 5 gives today + 5. Either way the chosen day is a night of that stay.
                doubleBooked = std::max(od, today + 2);
            }
            const TPerson& p = People[person++ % People.size()];
            const int n1 = std::max(1, std::min(room.Kapacita, 1 + dice.Below(2)));
            // At most the places left after n1: room 301 with n1 = 2 gets 0 to 3. When the
            // condition fails no draw is taken.
            const int n2 = room.Kapacita > n1 && room.Cena2 > 0 ? dice.Below(room.Kapacita - n1 + 1) : 0;
            // At most one, and only when a place is still free. It does not enter the price below.
            const int n3 = room.Kapacita > n1 + n2 ? dice.Below(2) : 0;
            const std::string op = DocumentNumber(dice, p.Stat);

            r.Append();
            r.FieldByName("D_OD").SetAsDateTime(od);
            r.FieldByName("D_DO").SetAsDateTime(dd);
            r.FieldByName("IZBA").SetAsString(room.Izba);
            r.FieldByName("PRIEZVISKO").SetAsString(p.Priezvisko);
            r.FieldByName("MENO").SetAsString(p.Meno);
            r.FieldByName("ULICA").SetAsString(p.Ulica);
            r.FieldByName("MESTO").SetAsString(p.Mesto);
            r.FieldByName("STAT").SetAsString(p.Stat);
            r.FieldByName("TELEFON").SetAsString((std::string(p.Stat) == "ČR" ? "+420 602 " : "+421 905 ") +
                                                 std::to_string(100000 + dice.Below(900000)));
            r.FieldByName("OP").SetAsString(op);
            r.FieldByName("N1").SetAsInteger(n1);
            r.FieldByName("N2").SetAsInteger(n2);
            r.FieldByName("N3").SetAsInteger(n3);
            r.FieldByName("STRAVA").SetAsString(std::to_string(dice.Below(4)));
            // Stays begun before today are paid in five cases of six, the others, today's arrivals
            // included, in one of two.
            r.FieldByName("ZAPLATENE").SetAsBoolean(od < today ? dice.Below(6) != 0 : dice.Below(2) == 0);
            // Room 102 with n1 = 2 and n2 = 1 for 3 nights: (2 * 28 + 16) * 3 = 216.
            r.FieldByName("CENA").SetAsFloat((n1 * room.Cena1 + n2 * room.Cena2) * nights);
            // Between 3 and 42 days before the arrival or today, whichever is earlier, so no
            // booking is entered in the future.
            r.FieldByName("D_ZAPIS").SetAsDateTime(std::min(od, today) - 3 - dice.Below(40));
            r.Post();

            // Stays that have begun are in the guest book: the customer, and for a
            // party with children a child of the right age (under 18).
            if (od <= today) {
                // At least 19 years before the arrival, so the customer is always an adult.
                platform::TDateTime born = od - (19 + dice.Below(55)) * 365.25 - dice.Below(365);
                // The draws for the birth date have been taken by now, so dropping it for the
                // first Czech customer leaves the later data as they are.
                if (!withoutBirthDate && std::string(p.Stat) == "ČR") {
                    born = 0;  // one guest gave no date of birth
                    withoutBirthDate = true;
                }
                AddGuest(h, p, p.Meno, born, op, od, dd, guestIndex++);
                // However large n2 is, one companion is entered, aged 7 to 13; n3 counts only when
                // n2 is 0 and gives one aged 1 to 4. Both take the customer's surname and address
                // and have no document number.
                if (n2 > 0) {
                    const platform::TDateTime child = od - (7 + dice.Below(7)) * 365.25 - dice.Below(365);
                    AddGuest(h, p, Children[dice.Below(Children.size())], child, "", od, dd, guestIndex++);
                } else if (n3 > 0) {
                    const platform::TDateTime baby = od - (1 + dice.Below(4)) * 365.25;
                    AddGuest(h, p, Children[dice.Below(Children.size())], baby, "", od, dd, guestIndex++);
                }
            }
            // A gap of 0 means that the next party arrives on the day the last one leaves, so
            // stays in one room never share a night.
            day = dd + dice.Below(5);
        }
    }
    // One double booking, as happens when two people take the same call: room 104 is
    // given a second party over days it already has (two days after today when the room
    // is taken then, else from its next arrival).
    r.Append();
    // Set by now in every case, because the stays of room 104 run on until about four months
    // ahead.
    r.FieldByName("D_OD").SetAsDateTime(doubleBooked);
    r.FieldByName("D_DO").SetAsDateTime(doubleBooked + 2);
    r.FieldByName("IZBA").SetAsString("104");
    r.FieldByName("PRIEZVISKO").SetAsString("Kráľová");
    r.FieldByName("MENO").SetAsString("Anna");
    r.FieldByName("MESTO").SetAsString("Levoča");
    r.FieldByName("STAT").SetAsString("SR");
    r.FieldByName("N1").SetAsInteger(2);
    r.FieldByName("STRAVA").SetAsString("1");
    r.FieldByName("ZAPLATENE").SetAsBoolean(false);
    // Two persons at 35.00 for two nights make 140.00.
    r.FieldByName("CENA").SetAsFloat(2 * Rooms[3].Cena1 * 2);
    r.FieldByName("D_ZAPIS").SetAsDateTime(today - 1);
    r.Post();
}

}  // namespace lodgera::tables

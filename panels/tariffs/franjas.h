// The strips of the tariff panels: which tariff applies at each minute of a day, and
// which day profile at each day of the year, worked out from the tables as the meter
// applies them.
#pragma once

#include <vector>

// A run of units (minutes of a day, days of a year) with one value.
struct Tramo {
    int desde = 0; // first unit, inclusive
    int hasta = 0; // last unit, exclusive
    int valor = 0;
    bool operator==(const Tramo &) const = default;
};

constexpr int MINUTOS_DIA = 24 * 60;
constexpr int DIAS_ANIO = 365; // a common year: 29 February is left out of the strip

// The tariff (1..6) at each minute of a day from a profile's eight switching points as
// the panel shows them (hour, minute, tariff 1..6). At each minute the point with the
// latest time on or before it applies (of equal times the later row); before the first
// one the day goes on with the latest point of the day before. A point whose time is
// not a time of day (hour over 23, minute over 59) is skipped; a tariff outside 1..6 is
// booked to tariff 1, as the meter does. With no usable point the whole day is tariff 1.
std::vector<Tramo> Tramos_Dia(const int horas[8], const int minutos[8], const int tarifas[8]);

// The profile (1..6) in force on each day of a common year (0 = 1 January) from the
// periods table (twelve rows: start month, start day, and the profile of the column the
// strip shows) for tariff mode `modo`. Mode 1 has two seasons: row 2 from April to
// September, row 1 the rest of the year; the other rows are not used. Mode 2 takes the
// row whose start is the latest on or before the day (a start day 0 counts as 1; a row
// whose month is not 1..12 is skipped; before the earliest start the year goes on with
// the latest one, the row 1 when none is usable). A profile outside 1..6 is profile 1.
// Any other mode uses no profile: no runs.
std::vector<Tramo> Tramos_Anio(int modo, const int meses[12], const int dias[12], const int perfiles[12]);

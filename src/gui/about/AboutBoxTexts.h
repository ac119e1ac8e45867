/*
 * Holds the about box's texts as inline constants, one copy for all including files;
 * MORVEL_VERSION must be a string literal, since the title is joined to it by literal
 * concatenation.
 */
#pragma once

namespace morvel::about {

// The fixed texts of the about box (UTF-8).
inline constexpr char kProgramTitle[] = "Morvel v" MORVEL_VERSION;
inline constexpr char kAuthorHeading[] = "Autor programu :";
inline constexpr char kAuthorName[] = "Morvel developers";
inline constexpr char kAuthorEmail[] = "morvel@example.org";
inline constexpr char kDescriptionHeading[] = "Opis programu :";
inline constexpr char kHomePage[] = "https://morvel.example.org";
inline constexpr char kLicenceNotice[] = "Licencja: GPL-3.0-or-later";
inline constexpr char kMailSubject[] = "temacik";

} // namespace morvel::about

#pragma once
// The input mask's choice lists: each filler puts a list's entries and its
// shown text into a MaskUpdate, from the current culture's tables, the ages
// and countries and the current project's site list. Presets of empty fields
// (the first entry, the usual subtype and material) are skipped in search
// mode; a preset sets the control only, not the mask slot, unless said so.

#include "entry/mask/mask_fields.h"
#include "entry/mask/mask_update.h"

#include <string>
#include <string_view>
#include <vector>

namespace entry {

// The culture list's entry when no key is chosen yet (a project name, not
// translated).
inline constexpr const char* DefaultCultureKey = "Awaren";

// Control names of the lists.
inline constexpr std::string_view HauptTypComboBoxName = "HauptTypComboBox";
inline constexpr std::string_view UnterTypComboBoxName = "UnterTypComboBox";
inline constexpr std::string_view MaterialComboBoxName = "MaterialComboBox";
inline constexpr std::string_view ArchSexComboBoxName = "ArchSexComboBox";
inline constexpr std::string_view AnthSexComboBoxName = "AnthSexComboBox";
inline constexpr std::string_view PrefixComboBoxName = "PrefixComboBox";
inline constexpr std::string_view SiteTypeComboBoxName = "SiteTypeComboBox";
inline constexpr std::string_view AlterComboBoxName = "AlterComboBox";
inline constexpr std::string_view BisComboBoxName = "bisComboBox";
inline constexpr std::string_view ThesaurusEditName = "ThesaurusEdit";

// The culture list: the keys of the culture-mapping rows; its text the key,
// or "Awaren" when the key is empty outside search mode.
void FillCultureList(const MaskContext& ctx, const std::string& key, MaskUpdate& update);
void ShowCulture(const std::string& key, MaskUpdate& update);

// The country list: every country, so a list index is the table index; its
// text the country, or entry 1 when empty outside search mode.
void FillCountryList(const MaskContext& ctx, const std::string& country, MaskUpdate& update);

// A list of thesaurus entries (prefix, archaeological or anthropological
// sex): every entry; its text the given one, or the first entry when empty
// outside search mode.
void FillTableList(const MaskContext& ctx, std::string_view control, const std::vector<std::string>& table,
                   const std::string& text, MaskUpdate& update);

// The site-type list: every entry; its text the site type, or the first entry
// when empty (also in search mode).
void FillSiteTypeList(const MaskContext& ctx, const std::string& siteType, MaskUpdate& update);

// The age-group list with the group and both ages. An empty group and first
// age outside search mode take group 1 (slots 12, 28, 29 set); an empty group
// with a first age takes the group of the two ages (slot 12).
void FillAgeGroupList(const MaskContext& ctx, MaskUpdate& update);

// The range-sign list "", ",", "-" with the sign.
void FillRangeSignList(const std::string& sign, MaskUpdate& update);

// The site list of the current culture-mapping row; an empty site outside
// search mode takes site 1 with its code. Shows the code, its country and the site.
void FillSiteList(const MaskContext& ctx, std::string code, std::string site, MaskUpdate& update);

// The name of the first country with this code; empty when none.
std::string CountryOfCode(const AgeAndCountryTables& tables, const std::string& code);

// The typology lists. Runs of equal values in table order are listed once.
// FillTypeLists fills all three (main type preset from entry 1, subtype from
// frequency block 1 row 1); FillSubtypeLists the subtype and material lists;
// FillMaterialList the material list (material preset from block 1 row 1).
// Each ends with DeriveSexFromObject.
void FillTypeLists(const MaskContext& ctx, std::string main, std::string sub, const std::string& material,
                   MaskUpdate& update);
void FillSubtypeLists(const MaskContext& ctx, const std::string& main, std::string sub, const std::string& material,
                      MaskUpdate& update);
void FillMaterialList(const MaskContext& ctx, const std::string& main, const std::string& sub, std::string material,
                      MaskUpdate& update);

// A new main type: the last row of frequency block 1 for it gives slots 21
// and 22 and the subtype and material lists; without such a row the lists
// are refilled for the new main type with the slots' texts, without presets.
void ApplyTypeFrequencies(const MaskContext& ctx, const std::string& main, MaskUpdate& update);
// A new subtype: the last row of block 2 for main type and subtype gives the
// material and the material list.
void ApplySubtypeFrequencies(const MaskContext& ctx, const std::string& main, const std::string& sub,
                             MaskUpdate& update);

// With "from Object" on and a sex table: the sex of the object sets slots 10
// and 11 and both sex lists.
void DeriveSexFromObject(const MaskContext& ctx, const std::string& main, const std::string& sub,
                         MaskUpdate& update);

void ShowSite(const std::string& site, MaskUpdate& update);
void UpdateComboBoxSites3(const std::string& country, MaskUpdate& update);
void ShowRangeSign(const std::string& sign, MaskUpdate& update);
void SetTextIfNotEmpty(std::string_view control, const std::string& text, MaskUpdate& update);
void ShowAges(const std::string& first, const std::string& second, MaskUpdate& update);

// Every list the current culture owns, refilled from its tables: the sites
// of its culture-mapping row (with code and site), the prefixes, both sex
// lists, the typology (from slots 20-22) and the site types, and the
// thesaurus name. With Presets the prefix, sex and site-type lists show
// their slots, an empty one its first entry outside search mode; with
// KeepTexts they keep what they show (a culture change leaves the user's
// texts alone).
enum class CultureListTexts { Presets, KeepTexts };
void FillCultureLists(const MaskContext& ctx, const std::string& code, const std::string& site,
                      CultureListTexts texts, MaskUpdate& update);

// Every list and edit from the mask record (the mask at its creation and on
// entering edit mode). The caller holds FillingMask while it shows the update.
MaskUpdate FillAllLists(const MaskContext& ctx);

}  // namespace entry

// The lobby's units, clan, rating and location pages.
#include "client/screens/lobby/LocationScreen.h"

#include <cmath>
#include <memory>

#include "client/items/ExperienceCurve.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/screens/lobby/ClanCardRules.h"
#include "client/screens/lobby/ClanFeatureRows.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/lobby/LocationPageRules.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/units/EquippedStuff.h"
#include "client/units/LevelPoints.h"
#include "client/units/PlayerRank.h"
#include "client/units/UnitHintHeader.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "scene/QuadGeometry.h"
#include "gui/LocalText.h"

namespace {

// The ability whose value is the own extra experience.
constexpr int32_t kExtraExperienceAbility = 1;
// Alpha is the top byte, then red, green and blue: open is white and locked black at the same
// alpha, hover a yellow with less alpha.
constexpr uint32_t kAreaOpenColour = 0xAAFFFFFF;
const char* const kStarPicture = "/object/effect/gui/star.xml";
const char* const kAreaButtonPicture = "/gui/component/areabtn.xml";
constexpr uint32_t kAreaLockedColour = 0xAA000000;
constexpr uint32_t kAreaHoverColour = 0x77FFFF00;

// Serves two ends in ShowWorldList: telling whether the selector's target has moved, and timing
// its glide.
float Distance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A cell of the clan's perk grid: the perk's icon and, for a line held
// more than once, its count in the lower right corner.
IntrusivePtr<SceneNode> BuildClanPerkCell(const std::string& iconName, int32_t count)
{
    IntrusivePtr<SceneNode> cell(new SceneNode());
    // An empty or unknown icon name leaves the picture out, but the cell itself is still returned,
    // so the grid keeps a place for the perk.
    if (const IntrusivePtr<Icon> icon = iconName.empty() ? nullptr : IconSet::RegistryInstance()->Find(iconName)) {
        IntrusivePtr<SceneNode> node = icon->CreateNode();
        node->SetPosition(Vector3(-1.0f, -1.0f, -1.0f), true);
        cell->AddChild(node);
    }
    IntrusivePtr<SceneNode> text(new SceneNode());
    // A count of 1 is left unsaid; 2 and above are written and aligned to the cell's right and
    // bottom.
    if (count > 1 && LayoutRichText(std::to_string(count), text, 0, 0xFF000000, 0, 0xFFFFFFFF)) {
        text->SetPosition(Vector3(20.0f, 15.0f, -2.0f), true);
        text->SetAlignedPosition(Vector2(26.0f, 28.0f), kAlignRight, kAlignBottom);
        cell->AddChild(text);
    }
    return cell;
}

void SetCaptionOf(Screen& screen, const std::string& name, const std::string& caption)
{
    // A layout may leave a field out; its caption is then skipped and the rest of the page still
    // fills.
    if (IntrusivePtr<GUIComponent> component = screen.GetRoot()->FindComponent(name))
        component->SetCaption(caption);
}

} // namespace

LocationScreen::ClanPerkChooser& LocationScreen::ClanPerkChoice()
{
    // The perk choice in its clan mode, on a copy of the clan's perks.
    static ClanPerkChooser chooser = [](ClanRecord& clan, int32_t freePoints, void (*chosen)(uint16_t)) {
        // Whatever the choice screen does with these stats stays in the copy. The clan's own
        // record changes only in TakeClanPerk, once a perk has been chosen.
        IntrusivePtr<UnitStats> stats = new UnitStats(ClanPerks);
        stats->Assign(clan.features);
        IntrusivePtr<PercAddScreen> choice =
            new PercAddScreen(stats, int16_t(clan.level), int16_t(freePoints), std::set<uint16_t>());
        choice->SetPerkCallback(chosen);
        ScreenManager::Instance()->AddScreen(choice, 0);
    };
    // One chooser serves all screens, and it is returned by reference so that a caller can put
    // another in its place.
    return chooser;
}

void LocationScreen::BuildPageWidgets()
{
    // Everything below builds empty widgets; the Show methods fill them later. A part whose parent
    // the layout lacks is skipped, so the other methods test these members before use.
    if (const IntrusivePtr<GUIComponent>& page = m_pages[kRatingPage]) {
        // The tables lie on top of each other at one position and start hidden; ShowRankHeader
        // makes just one of them visible.
        for (int32_t table = 0; table < kRatingListCount; ++table) {
            const ListBesideBar fit = FitBesideBar(float(page->GetWidth()), 1, kListTextMargin);
            IntrusivePtr<ListWidget> list = new ListWidget(page.Get(), 1, 10, fit.cellWidth, 17.0f);
            list->SetPosition(fit.x, 16.0f, -1.0f);
            SetUpListLooks(*list);
            list->GetComponent()->SetName(std::string(RatingTabName(table)) + "list");
            // A click selects the row that a double click asks about.
            list->SetSelectable(true);
            list->SetHandler(kEventDoubleClick, &LocationScreen::OnRankDoubleClick);
            list->SetVisible(false);
            m_ratingLists[size_t(table)] = list;
        }
    }
    if (IntrusivePtr<GUIComponent> perkRoot = GetRoot()->FindComponent("clanperkroot")) {
        // Three columns and the scroll bar beside them fill the root's box,
        // which its layout centres at (-13, 125).
        const ListBesideBar fit = FitBesideBar(float(perkRoot->GetWidth()), 3, 0.0f, 0.0f);
        // The cell width is passed as the height too, which keeps the perk cells square.
        m_clanPerkList = new ListWidget(perkRoot.Get(), 3, 3, fit.cellWidth, fit.cellWidth);
        m_clanPerkList->SetPosition(-13.0f + fit.x, 125.0f, -2.0f);
        SetUpListLooks(*m_clanPerkList);
        m_clanPerkList->SetSelectable(false);
    }
    // A full bar plays neither effect nor counter.
    for (const int32_t page : {kUnitsPage, kClanPage}) {
        if (!m_pages[size_t(page)])
            continue;
        IntrusivePtr<ExpBar> bar = new ExpBar(m_pages[size_t(page)].Get());
        bar->SetPosition(-130.0f, 80.0f, -2.0f);
        bar->counterEnabled = false;
        (page == kUnitsPage ? m_unitsExpBar : m_clanExpBar) = bar;
    }
    m_addPerkButton = BindClick("addperkbutton", &LocationScreen::OnAddClanPerkButton);
    m_areaRoot = GetRoot()->FindComponent("arearoot");
    m_areaSelector = GetRoot()->FindComponent("areaselector");
    // The area buttons need this root, so they come last: a widget that does not depend on it has
    // to be built above this return.
    if (!m_areaRoot)
        return;
    // A fixed set of buttons, appended to m_areaButtons and hidden. ShowWorldList gives them to
    // the areas of the current world by index, so they are reused when the world changes.
    for (int32_t index = 0; index < kAreaButtonCount; ++index) {
        IntrusivePtr<SceneNode> picture = NodeFactory::Instance()->CreateNode(kAreaButtonPicture);
        // Without its picture file the button still exists and still takes clicks, with an empty
        // node in place of the picture.
        if (!picture)
            picture = new SceneNode();
        IntrusivePtr<GUIComponent> button = new GUIComponent(m_areaRoot.Get(), picture, kComponentButton);
        button->SetHandler(kEventClick, &LocationScreen::OnAreaButton);
        button->SetHandler(kEventMouseIn, &LocationScreen::OnAreaMouseIn);
        button->SetHandler(kEventMouseOut, &LocationScreen::OnAreaMouseOut);
        button->SetFontIndex(0);
        button->SetCaptionColour(0xFFFFFFFF, false);
        button->SetCaptionShadow(0, 0xFF000000, false);
        // The buttons of locked areas and of the current one are disabled, yet their hint must
        // still show: for a locked area it names the level needed.
        button->SetForceHint(true);
        button->SetVisible(false);
        m_areaButtons.push_back(button);
    }
}

// Units page.

void LocationScreen::ShowPlayerStats()
{
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    // Does nothing on another page, before loading or without a profile, so it has to be called
    // again once the units page opens or the profile arrives.
    if (m_currentPage != kUnitsPage || !IsLoaded() || !profile)
        return;
    const PlayerProfile& own = *profile;
    // Escaped, so that mark-up characters in the name appear as they are typed.
    SetCaptionOf(*this, "playernamevalue", EscapeMarkup(own.name));
    const int8_t rank = ComputeRatingRank(own, nullptr);
    SetCaptionOf(*this, "playerrankvalue", FormatRankIcon(rank) + " " + FormatRankStage(rank));
    SetCaptionOf(*this, "gamewonlostvalue", FormatStatPair(own.gamesWon, own.gamesLost));
    SetCaptionOf(*this, "unitkilledlostvalue", FormatStatPair(own.unitsKilled, own.unitsLost));
    SetCaptionOf(*this, "damagetakengivenvalue", FormatStatPair(own.damageTaken, own.damageGiven));
    if (m_unitsExpBar) {
        // The bar runs from the start of the current level to the start of the next, not from
        // zero.
        const LevelSpan span = PlayerLevelSpan(own.experience);
        m_unitsExpBar->SetExperience(own.experience, span.start, span.end, span.level);
    }
    if (IntrusivePtr<GUIComponent> extra = GetRoot()->FindComponent("extraexpcounter")) {
        // Without abilities the value counts as 0. Only a positive value shows the counter, and at
        // 0 the hint is left alone because the counter is hidden.
        const int32_t value = own.abilities ? own.abilities->GetValue(kExtraExperienceAbility) : 0;
        extra->SetVisible(value > 0);
        if (value != 0)
            extra->SetHint(BuildExtraExperienceHint(value));
    }
    ShowUnitFigures(own.level);
    ShowStarArea(own.level);
}

void LocationScreen::ShowUnitFigures(int16_t level)
{
    // The caller must have made sure that lobby.profile is set, since the figures read from it
    // below; ShowPlayerStats returns early without one.
    const LobbyData& lobby = m_client.GetLobbyData();
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        // Slots count from 0 and the layout's panels from 1, so slot 0 fills "unitpanel1".
        IntrusivePtr<GUIComponent> panel = GetRoot()->FindComponent("unitpanel" + std::to_string(slot + 1));
        const IntrusivePtr<Unit>& unit = lobby.units[slot];
        if (!panel || !unit)
            continue;
        panel->SetHint(BuildUnitHintHeader(*unit, level, true));
        IntrusivePtr<GUIComponent> face = panel->FindComponent("unitface");
        if (!face || !face->GetNode())
            continue;
        // The figure of an earlier call hangs under this node; without clearing it, each call
        // would add another figure over the last.
        face->GetNode()->RemoveAllChildren();
        int64_t equipped[Unit::EquipSlotCount] = {};
        for (int32_t equip = 0; equip < Unit::EquipSlotCount; ++equip)
            equipped[equip] = int64_t(unit->GetEquippedStuffId(equip));
        IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(unit->GetFace(), lobby.profile->male != 0);
        figure->SetFaceNode(face->GetNode());
        // The ids say what is worn in each slot, and the unit's container is passed along to look
        // the items up.
        figure->Build(BuildEquippedStuffInfo(equipped, lobby.unitContainers[slot].Get()));
        figure->Refresh(true);
        // Held by the screen so that the figure outlives this call; storing it lets go of the
        // slot's earlier one.
        m_unitFigures[size_t(slot)] = figure;
    }
}

void LocationScreen::ShowStarArea(int16_t level)
{
    const LobbyData& lobby = m_client.GetLobbyData();
    // Units that are missing or have no stats are left out, so an index in this list is not a slot
    // number. Below, only whether a unit was found matters.
    std::vector<UnitPoints> points;
    for (const IntrusivePtr<Unit>& unit : lobby.units) {
        if (!unit || !unit->GetStats())
            continue;
        UnitPoints free;
        // Points given up to this level less those used: a level that has given 5 perk points and
        // a unit with 3 perks leave 2 free.
        free.freePerks = int16_t(SumPercPointsToLevel(level) - unit->GetStats()->CountPerks());
        free.freeSkills = int16_t(SumSkillPointsToLevel(level) - unit->GetStats()->SumPositiveValues());
        points.push_back(free);
    }
    // Reset before the return below, so that stars from an earlier call stop once the last free
    // point is spent.
    m_starArea = StarArea();
    IntrusivePtr<GUIComponent> skills = GetRoot()->FindComponent("skillsbtn");
    if (FirstUnitWithFreePoints(points) < 0 || !skills)
        return;
    // A component's world position is its centre already.
    const Vector3 at = skills->GetWorldPosition();
    // Tagged with the units page, which keeps SparkleStar quiet while another page is open.
    m_starArea = {kUnitsPage, at.x, at.y, float(skills->GetWidth()), float(skills->GetHeight()), 0};
}

void LocationScreen::SparkleStar(int64_t now)
{
    const int32_t width = int32_t(m_starArea.width);
    const int32_t height = int32_t(m_starArea.height);
    // Sizes of 1 or less are turned away first, which also keeps the remainders below from
    // dividing by zero. After that the star needs its own page, or the tag for all pages, and more
    // than StarInterval since the last one.
    if (width <= 1 || height <= 1 || (m_starArea.page != kEveryPage && m_starArea.page != m_currentPage) ||
        m_starArea.lastStarTime + StarInterval >= now)
        return;
    // Noted before the picture is loaded, so a file that fails is tried again only after the next
    // interval and not at each call.
    m_starArea.lastStarTime = now;
    IntrusivePtr<SceneNode> star = NodeFactory::Instance()->CreateNode(kStarPicture);
    if (!star)
        return;
    // Height is drawn before width; swapping the two would change where the stars fall for a given
    // random sequence.
    const int32_t y = int32_t(m_starDraws() % uint32_t(height));
    const int32_t x = int32_t(m_starDraws() % uint32_t(width));
    star->SetLayer(GetLayer(), true);
    // The draw is turned into an offset from the centre: for a width of 100, x runs from 0 to 99
    // and the offset from 50 down to -49.
    star->SetPosition(Vector3(m_starArea.x + float(width / 2 - x), m_starArea.y + float(height / 2 - y), -100.0f), true);
    EngineApplication::Instance()->AddNode(star, true, true);
    m_lastStar = star;
}

// Rating page.

void LocationScreen::ShowRankHeader(int32_t ratingList)
{
    // Asking for the table already shown does nothing, so the captions below are set only on a
    // change of table. The range test has to come before any array is indexed.
    if (ratingList == m_currentRatingList || ratingList < 0 || ratingList >= kRatingListCount)
        return;
    m_currentRatingList = ratingList;
    for (int32_t table = 0; table < kRatingListCount; ++table) {
        if (m_ratingLists[size_t(table)])
            m_ratingLists[size_t(table)]->SetVisible(table == ratingList);
        // The tab of the table on show is disabled, so that only the others can be clicked.
        if (m_ratingTabs[size_t(table)])
            m_ratingTabs[size_t(table)]->SetEnabled(table != ratingList);
    }
    SetCaptionOf(*this, "rankheader", LocalText("Screen.Main.rankheader" + std::to_string(ratingList)));
    const RankTable& data = m_client.GetRankTable(GameClient::RankTableIndex(ratingList));
    // A table the server never sent has no time to show.
    SetCaptionOf(*this, "rankupdatetime", data.updateTime > 0 ? FormatDateTime(uint64_t(data.updateTime)) : "");
}

void LocationScreen::ShowRankPage()
{
    for (int32_t table = 0; table < kRatingListCount; ++table) {
        const IntrusivePtr<ListWidget>& list = m_ratingLists[size_t(table)];
        RankTable& data = m_client.GetRankTable(GameClient::RankTableIndex(table));
        // A table is filled when it is marked for refresh, or when its list is empty and no fill
        // is running. The last test keeps repeated calls from restarting a fill that has not
        // brought its first row yet.
        if (!list || (!data.needsRefresh && (list->GetItemCount() != 0 || m_rankFills[size_t(table)].IsFilling())))
            continue;
        // Cleared before the fill starts, so that a mark set while rows are still coming is kept
        // and leads to a new fill at the next call.
        data.needsRefresh = false;
        const int32_t top = list->GetTopIndex();
        const int32_t selection = list->GetSelection();
        const std::string mask = LocalText("Screen.Main.rankpagemask" + std::to_string(table));
        // Runs when the rows are in, since a position far down the table means nothing before
        // then. It captures by value because this method may have returned by that time.
        const auto putBack = [top, selection](ListWidget& filled) {
            filled.SetTopIndex(top);
            filled.SetSelection(selection);
        };
        if (table == GameClient::ClansByRank)
            FillClanRankTable(mask, putBack);
        else
            FillPlayerRankTable(table, mask, putBack);
    }
}

void LocationScreen::FinishRankTables()
{
    // Brings in all rows still outstanding, in each table and not just the visible one;
    // FindInRankList needs this before it can scroll to a row.
    for (ListFill& fill : m_rankFills)
        fill.Finish();
}

namespace {

// What the rows of one rank table share.
struct RankRowContext {
    // Copies of the texts, so that a row scrolled into view later does not depend on the profile
    // still being there.
    std::string mask;
    std::string ownName;
    int16_t ownClan = 0;
};

// A rank table's row, its line made from the model's entry when it comes
// into view: a table of 32,767 entries keeps a reference and a place each.
class PlayerRankRowItem : public LocationListRowItem {
public:
    // The base gets an empty line because Line is overridden. The value is the row number, and the
    // place is passed separately since the own entry after the gap does not stand at row + 1.
    PlayerRankRowItem(const std::shared_ptr<const RankRowContext>& context, const IntrusivePtr<PlayerInfo>& entry,
                      int32_t place, int32_t row)
        : LocationListRowItem("", Vector3(-290.0f, -9.0f, -0.2f), false, 0.0f, {}, "", row), m_context(context),
          m_entry(entry), m_place(place)
    {
    }
    std::string Line() const override
    {
        // A null entry is allowed and comes out as the gap row.
        return BuildPlayerRankRow(m_context->mask, m_entry.Get(), m_place, m_context->ownName);
    }

private:
    std::shared_ptr<const RankRowContext> m_context;
    IntrusivePtr<PlayerInfo> m_entry;
    int32_t m_place;
};

// A row of the clan table. It stores no place, as this table has no gap: the place is the row
// number kept as the item's value, plus 1. The clan must not be null, because Line dereferences
// it.
class ClanRankRowItem : public LocationListRowItem {
public:
    ClanRankRowItem(const std::shared_ptr<const RankRowContext>& context, const IntrusivePtr<ClanBrief>& clan,
                    int32_t row)
        : LocationListRowItem("", Vector3(-290.0f, -8.0f, -0.2f), false, 0.0f, {}, "", row), m_context(context),
          m_clan(clan)
    {
    }
    std::string Line() const override
    {
        return BuildClanRankRow(m_context->mask, *m_clan, int32_t(GetValue()) + 1, m_context->ownClan);
    }

private:
    std::shared_ptr<const RankRowContext> m_context;
    IntrusivePtr<ClanBrief> m_clan;
};

} // namespace

void LocationScreen::FillPlayerRankTable(int32_t table, const std::string& mask, const ListFill::Done& done)
{
    const RankTable& data = m_client.GetRankTable(GameClient::RankTableIndex(table));
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    auto context = std::make_shared<RankRowContext>();
    context->mask = mask;
    context->ownName = profile ? profile->name : "";
    // The rows take the table as it is now, whatever arrives while they fill.
    const IntrusivePtr<PlayerList> entries = data.entries;
    // Copied along with the entries, so that the own place and the rows come from the same state
    // of the table.
    const int32_t ownPosition = data.ownPosition;
    // Without entries the count is 0, so the row builder below has no row to make and does not
    // touch the null list.
    m_rankFills[size_t(table)].Start(
        m_ratingLists[size_t(table)], entries ? entries->GetCount() : 0,
        [context, entries, ownPosition](int32_t row) -> IntrusivePtr<ListItemData> {
            return new PlayerRankRowItem(context, entries->GetAt(row), RankRowPlace(row, ownPosition), row);
        },
        done);
}

void LocationScreen::FillClanRankTable(const std::string& mask, const ListFill::Done& done)
{
    const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
    if (!clans) {
        // No clan table yet: the list still goes through a fill, of zero rows, with the same
        // closing step, and a builder is not needed.
        m_rankFills[GameClient::ClansByRank].Start(m_ratingLists[GameClient::ClansByRank], 0, nullptr, done);
        return;
    }
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    auto context = std::make_shared<RankRowContext>();
    context->mask = mask;
    context->ownClan = profile ? profile->clanId : 0;
    // A copy: the clan table is refilled in place by a later page.
    auto entries = std::make_shared<const std::vector<IntrusivePtr<ClanBrief>>>(clans->GetEntries());
    // The builder shares the copied vector through its pointer, so copying the builder does not
    // copy the clans.
    m_rankFills[GameClient::ClansByRank].Start(
        m_ratingLists[GameClient::ClansByRank], int32_t(entries->size()),
        [context, entries](int32_t row) -> IntrusivePtr<ListItemData> {
            return new ClanRankRowItem(context, (*entries)[size_t(row)], row);
        },
        done);
}

// Lists the names in row order, so that an index in the result is also a row of the list.
// FindInRankList relies on this, which is why a missing player adds an empty name instead of being
// skipped.
std::vector<std::string> LocationScreen::RankNames(int32_t table) const
{
    std::vector<std::string> names;
    if (table == GameClient::ClansByRank) {
        if (const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList())
            for (const IntrusivePtr<ClanBrief>& clan : clans->GetEntries())
                names.push_back(clan->name);
        return names;
    }
    const IntrusivePtr<PlayerList>& entries = m_client.GetRankTable(GameClient::RankTableIndex(table)).entries;
    for (int32_t row = 0; entries && row < entries->GetCount(); ++row) {
        const IntrusivePtr<PlayerInfo> entry = entries->GetAt(row);
        names.push_back(entry ? entry->name : "");
    }
    return names;
}

void LocationScreen::FindInRankList(const std::string& text)
{
    if (m_currentRatingList < 0 || !m_ratingLists[size_t(m_currentRatingList)])
        return;
    // The entry found may be one whose row is yet to come.
    FinishRankTables();
    // Gives the first match from the top; the empty names of gap rows cannot match, because an
    // empty search text finds nothing.
    const int32_t found = FindNamePrefix(RankNames(m_currentRatingList), text);
    if (found < 0)
        return;
    const IntrusivePtr<ListWidget>& list = m_ratingLists[size_t(m_currentRatingList)];
    // The row found moves to the top and becomes the selection, so ShowRankEntryInfo would then
    // ask about it.
    list->SetTopIndex(found);
    list->SetSelection(found);
}

void LocationScreen::ShowRankEntryInfo()
{
    if (m_currentRatingList < 0 || !m_ratingLists[size_t(m_currentRatingList)])
        return;
    // The selected row number is used directly as an index into the client's table, which works
    // because the rows are made in table order.
    const int32_t selection = m_ratingLists[size_t(m_currentRatingList)]->GetSelection();
    if (m_currentRatingList == GameClient::ClansByRank) {
        const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
        // The clan table is refilled in place and may have become shorter than the list on screen,
        // so the index is checked against its present size.
        if (clans && selection >= 0 && size_t(selection) < clans->GetEntries().size())
            m_client.SendClanInfo(uint16_t(clans->GetEntries()[size_t(selection)]->id));
        return;
    }
    const IntrusivePtr<PlayerList>& entries =
        m_client.GetRankTable(GameClient::RankTableIndex(m_currentRatingList)).entries;
    // A gap row has no entry, and then nothing is asked.
    if (const IntrusivePtr<PlayerInfo> entry = entries ? entries->GetAt(selection) : nullptr)
        m_client.SendWhois(entry->name);
}

// The row passed in is not used: the selection already names it.
void LocationScreen::OnRankDoubleClick(IntrusivePtr<ListWidget> list, int32_t)
{
    if (LocationScreen* screen = ScreenOfList(list))
        screen->ShowRankEntryInfo();
}

// Clan page.

void LocationScreen::ShowClanInfo()
{
    const LobbyData& lobby = m_client.GetLobbyData();
    const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
    // The own clan must also be in the clan table. Until both have arrived the page stays as it
    // was, so this has to be called again when either comes.
    if (m_currentPage != kClanPage || !IsLoaded() || !lobby.clan || !lobby.profile || !clans ||
        !clans->Find(lobby.clan->id))
        return;
    const ClanRecord& clan = *lobby.clan;
    const int32_t free = ClanFreePoints(clan);
    SetCaptionOf(*this, "freefeaturevalue", std::to_string(free));
    // This field and the delete button further down are hidden on each call, whatever the player's
    // rights.
    if (IntrusivePtr<GUIComponent> back = GetRoot()->FindComponent("freeperkbackvalue")) {
        back->SetVisible(false);
        back->SetCaption("0");
    }
    // Set on each call, since spending the last free point takes the button away from a leader.
    if (m_addPerkButton)
        m_addPerkButton->SetVisible(IsClanPerkButtonShown(lobby.profile->flags, free));
    if (IntrusivePtr<GUIComponent> del = GetRoot()->FindComponent("delperkbutton"))
        del->SetVisible(false);
    if (m_clanExpBar) {
        const LevelSpan span = ClanLevelSpan(clan.experience);
        m_clanExpBar->SetExperience(clan.experience, span.start, span.end, span.level);
    }
    // The member list may still be missing; the text is then built with no leader and 0 members.
    const IntrusivePtr<LocationPlayerList> mates = m_client.GetPlayerList(GameClient::ClanMembers);
    const IntrusivePtr<PlayerInfo> leader = mates ? mates->FindClanLeader() : nullptr;
    const std::string text = BuildClanInformation(clan, leader.Get(), mates ? mates->GetCount() : 0);
    // The clan's facts and its feature rows share one component, so they are joined into a single
    // caption.
    SetCaptionOf(*this, "clanfeatures", text + BuildClanFeatureRows(clan.stats));
    FillClanPerkGrid(clan);
}

void LocationScreen::FillClanPerkGrid(const ClanRecord& clan)
{
    if (!m_clanPerkList)
        return;
    // Paired with the Refresh at the end, with the whole grid cleared and filled in between.
    m_clanPerkList->SuspendLayout();
    m_clanPerkList->Clear();
    StuffRepository& stuff = *StuffRepository::Instance();
    std::vector<UnitStats::PerkEntry> entries;
    clan.features.GetSortedPerks(entries);
    for (const UnitStats::PerkEntry& entry : entries) {
        const IntrusivePtr<Perk> perk = stuff.FindPerk(ClanPerks, entry.id);
        const std::string hint =
            clan.features.BuildPerkText(uint16_t(entry.id), int16_t(clan.level), true, true);
        // The entry's tier serves as the count, so a perk of tier 3 shows a 3 in its corner and
        // one of tier 1 shows no number.
        m_clanPerkList->AddItem(
            new ListItemData(BuildClanPerkCell(perk ? perk->GetIcon() : "", entry.tier), hint, entry.id));
    }
    // A perk the catalogue does not know keeps a cell, without a picture.
    for (uint16_t perkId : clan.features.GetPerks()) {
        // An id of 0 is no perk and gets no cell.
        if (perkId != 0 && !stuff.FindPerk(ClanPerks, int16_t(perkId)))
            m_clanPerkList->AddItem(new ListItemData(BuildClanPerkCell("", 1), "", perkId));
    }
    m_clanPerkList->Refresh();
}

void LocationScreen::OnAddClanPerkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    if (screen == nullptr)
        return;
    const IntrusivePtr<ClanRecord>& clan = screen->m_client.GetLobbyData().clan;
    // Only opens the choice. The answer comes back through OnClanPerkChosen, a plain function that
    // carries no screen, which is why that one reaches the client through its instance.
    if (clan)
        ClanPerkChoice()(*clan, ClanFreePoints(*clan), &OnClanPerkChosen);
}

bool TakeClanPerk(GameClient& client, uint16_t perkId)
{
    // Holds its own reference, so the record to be restored below stays alive even if the lobby
    // data gets another clan during the send.
    const IntrusivePtr<ClanRecord> clan = client.GetLobbyData().clan;
    // All conditions are tested here and not just when the button is shown, because points and
    // perks may have changed while the choice was open.
    if (!clan || ClanFreePoints(*clan) <= 0 || clan->features.HasPerk(perkId) ||
        !clan->features.CanTakePerk(int16_t(perkId), int16_t(clan->level), false))
        return false;
    // The state to go back to, taken before the perk is added.
    UnitStats before(ClanPerks);
    before.Assign(clan->features);
    // Added before sending, because SendUnitStats is not told the perk and so has to find it in
    // the record.
    clan->features.AddPerk(perkId);
    if (client.SendUnitStats())
        return true;
    LogLine(LogLevel::Warning) << "The clan perk " << perkId << " was not sent";
    // The send failed: putting the old perks back keeps the record from showing a perk that never
    // went out, and gives the point back.
    clan->features.Assign(before);
    return false;
}

void OnClanPerkChosen(uint16_t perkId)
{
    TakeClanPerk(*GameClient::Instance(), perkId);
}

// Location page.

void LocationScreen::ShowWorldList(bool)
{
    if (!IsLoaded())
        return;
    // The selector and all buttons are hidden first, so the returns below leave no areas of an
    // earlier world on screen. The loop shows again just those it needs.
    if (m_areaSelector)
        m_areaSelector->SetVisible(false);
    for (const IntrusivePtr<GUIComponent>& button : m_areaButtons)
        button->SetVisible(false);
    const LobbyData& lobby = m_client.GetLobbyData();
    if (!lobby.profile)
        return;
    const PlayerProfile& own = *lobby.profile;
    const uint16_t current = uint16_t(own.areaId);
    // The page shows the world that holds the player's own area; there is no other choice of world
    // here.
    const IntrusivePtr<LocationWorld> world = m_locations.FindWorldOfArea(current);
    if (!world)
        return;
    const int32_t total = m_locations.SumWorldCounts();
    if (m_areaRoot && m_areaRoot->GetNode() && !world->zone.childTextureBg.empty())
        m_areaRoot->GetNode()->SetTextureByName(world->zone.childTextureBg);
    // This method runs again with each update, so the flag limits the warning to one.
    if (world->areas.size() > m_areaButtons.size() && !m_areaOverflowLogged) {
        m_areaOverflowLogged = true;
        LogLine(LogLevel::Warning) << "World " << world->id << " has " << world->areas.size()
                                   << " areas; the location page shows the first " << m_areaButtons.size();
    }
    const IntrusivePtr<ClanBriefList> clans = m_client.GetClanBriefList();
    // Bounded by both counts: spare buttons stay hidden, and areas beyond the last button are not
    // shown.
    for (size_t index = 0; index < world->areas.size() && index < m_areaButtons.size(); ++index) {
        const LocationArea& area = *world->areas[index];
        GUIComponent& button = *m_areaButtons[index];
        // Only the lower level limit counts as locked here; EnterArea tests the upper one as well,
        // so an open button can still be refused.
        const bool open = own.level >= area.requiredLevelMin;
        // The tag is how OnAreaButton learns which area was clicked, as the buttons change areas
        // with the world.
        button.SetTag(area.id);
        button.SetVisible(true);
        // The current area stays visible but cannot be clicked, since the player is already there.
        button.SetEnabled(open && area.id != current);
        button.SetWidth(int32_t(area.zone.buttonBounds.x));
        button.SetHeight(int32_t(area.zone.buttonBounds.y));
        button.SetOffset(int32_t(area.zone.buttonOffset.x), int32_t(area.zone.buttonOffset.y));
        button.SetPosition(area.zone.position.x, area.zone.position.y, -2.0f);
        if (const IntrusivePtr<SceneNode>& picture = button.GetNode()) {
            if (!world->zone.childTextureZone.empty())
                picture->SetTextureByName(world->zone.childTextureZone);
            // The first pair is the piece taken from the texture and the second the size it is
            // drawn at; the offsets then pick where in the shared texture the piece begins.
            QuadGeometry quad(area.zone.textureSize.x, area.zone.textureSize.y, area.zone.textureBounds.x,
                              area.zone.textureBounds.y);
            quad.textureX = area.zone.textureOffset.x;
            quad.textureY = area.zone.textureOffset.y;
            picture->SetQuad(quad);
        }
        // Set on each pass, so it also replaces a hover colour left on the button.
        SetPictureColour(button, open ? kAreaOpenColour : kAreaLockedColour);

        AreaFacts facts;
        facts.open = open;
        facts.name = area.hintReference.empty() ? "" : LocalText(area.hintReference);
        facts.minLevel = area.requiredLevelMin;
        facts.online = area.onlineCount;
        facts.maxPlayers = area.maxPlayersInGame;
        // The first setting stands for the area's map size; an area without one shows 0 by 0 and
        // is logged.
        const IntrusivePtr<MapSetting> setting =
            area.settings.empty() ? nullptr
                                  : MapPrototypeRepository::Instance()->FindMapSetting(int16_t(area.settings[0].settingId));
        if (setting) {
            facts.mapWidth = setting->GetWidth();
            facts.mapHeight = setting->GetHeight();
        } else {
            LogLine(LogLevel::Warning) << "Area " << area.id << " has no map setting to show";
        }
        // An area nobody holds and a player without a clan both have the id 0. Without the test
        // for 0 they would match, and the player would be shown the extra 10 percent.
        facts.experiencePercent =
            AreaExperiencePercent(area.expFactor, area.controllingClan != 0 && area.controllingClan == own.clanId);
        // A clan that is not in the table leaves icon and name empty, and BuildAreaButtonText then
        // leaves out the clan's line.
        if (const IntrusivePtr<ClanBrief> top = clans ? clans->Find(area.controllingClan) : nullptr) {
            facts.topClanIcon = ClanIconMarkup(top->id);
            facts.topClanName = top->name;
        }
        const AreaButtonText text = BuildAreaButtonText(facts);
        button.SetHint(text.hint);
        button.SetCaption(text.caption);
        // From here on only the area the player stands in matters: it sets the online counter, the
        // title and the selector.
        if (area.id != current)
            continue;
        const std::string online = BuildOnlineText(area.onlineCount, total);
        if (m_onlineCounter)
            m_onlineCounter->SetCaption(online);
        if (m_areaTitle) {
            m_areaTitle->SetHint(online);
            m_areaTitle->SetCaption(facts.name);
        }
        if (m_areaSelector && m_areaSelector->GetNode()) {
            m_areaSelector->SetVisible(true);
            SceneNode& node = *m_areaSelector->GetNode();
            const Vector3 target = button.GetPosition() + Vector3(0.0f, -18.0f, -1.0f);
            // Repeated updates give the same target; stopping here leaves a glide under way alone
            // instead of restarting it each time.
            if (Distance(target, m_areaSelectorTarget) < 0.5f)
                continue;
            // The first place is taken at once; only later moves glide.
            const bool placed = m_areaSelectorPlaced;
            m_areaSelectorTarget = target;
            m_areaSelectorPlaced = true;
            // Drops what is left of an earlier glide, which would otherwise still steer the
            // selector to its old target.
            node.ClearKeys();
            if (!placed) {
                node.SetPosition(target, true);
                continue;
            }
            // Timed from where the selector is now, even in the middle of a glide, so its speed
            // stays the same: 200 units take about one second.
            IntrusivePtr<AnimationKey> key =
                new AnimationKey(node.Now() + SelectorGlideTime(Distance(target, node.GetPosition())));
            key->SetPosition(target);
            node.AddKey(key);
        }
    }
}

void LocationScreen::EnterArea(uint16_t areaId)
{
    const IntrusivePtr<LocationArea> area = m_locations.FindArea(areaId);
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    // An area without settings cannot be entered by anyone, moderators included.
    if (!area || area->settings.empty() || !profile)
        return;
    // Both level limits are inclusive: with 5 to 10, level 10 gets in and level 11 gets the chat
    // line instead. Moderators enter at any level.
    if (profile->IsModerator() ||
        (area->requiredLevelMin <= profile->level && profile->level <= area->requiredLevelMax))
        m_client.SendEnterLocation(int16_t(area->id));
    else
        ChatLog::AddSystemLine("$msg.cant_enter_location");
}

void LocationScreen::OnAreaButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The tag was set by ShowWorldList, so the click goes to the area the button shows at that
    // moment.
    if (LocationScreen* screen = ScreenOf<LocationScreen>(component))
        screen->EnterArea(uint16_t(component->GetTag()));
}

// Changes only the tint of this one button; the next ShowWorldList sets it again from the area's
// state.
void LocationScreen::OnAreaMouseIn(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    SetPictureColour(*component, kAreaHoverColour);
}

void LocationScreen::OnAreaMouseOut(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    SetPictureColour(*component, kAreaOpenColour);
}

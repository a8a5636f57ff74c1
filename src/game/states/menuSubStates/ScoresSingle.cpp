#include "states/menuSubStates/ScoresSingle.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "core/Record.h"
#include "core/Reservations.h"
#include "core/Trace.h"
#include "motion/Animator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoreItemPage1.h"
#include "states/menuSubStates/ScoreItemPage3.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/DataHandler.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/HighScoreObject.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/InputHelper.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoresSingle, "states.menuSubStates.ScoresSingle", MenuSubState, [](core::ClassInfo& c) {
    c.field("rematch", &ScoresSingle::rematch);
    c.field("back", &ScoresSingle::back);
    c.field("player", &ScoresSingle::player);
    c.field("pageFlipCooldown", &ScoresSingle::pageFlipCooldown);
    c.field("topMargin", &ScoresSingle::topMargin);
    c.field("leftMargin", &ScoresSingle::leftMargin);
    c.field("_playerName", &ScoresSingle::_playerName);
    c.field("showingInMenu", &ScoresSingle::showingInMenu);
    c.field("nameCutOff", &ScoresSingle::nameCutOff);
    c.function("update", &ScoresSingle::update);
    c.function("doRematch", &ScoresSingle::doRematch);
    c.function("startGame", &ScoresSingle::startGame);
    c.function("save", &ScoresSingle::save);
    c.function("movePagesLeft", &ScoresSingle::movePagesLeft);
    c.function("movePagesRight", &ScoresSingle::movePagesRight);
})

namespace single_scores {

using utilities::Globals;

constexpr int32_t kRowTextWidth = 200;
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kMarkWidth = 2;
constexpr int32_t kMarkHeight = 30;
constexpr double kUnlitMarkAlpha = 0.3;
// Room for a name: the longest the tables show and more.
constexpr size_t kLongestName = 64;

// Every printable letter, and the page's messages: a name or a message laid
// out later finds its letters and its room.
std::span<const std::string> nameSamples() {
    static const std::string samples[] = {[] {
                                              std::string letters;
                                              for (char c = ' '; c <= '~'; ++c) letters += c;
                                              return letters;
                                          }(),
                                          ScoresSingle::OFFLINE, ScoresSingle::CONNECTION_ERROR};
    return samples;
}

core::Ref<orb::OrbSprite> buttonStrip(const std::string& graphic, const std::string& animation) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(graphic, true, 220, 40);
    sprite->animation->add(animation, std::vector<int32_t>{0}, 0, true);
    sprite->animation->play(animation);
    return sprite;
}

std::string withoutBlanksAround(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    const size_t last = name.find_last_not_of(" \t\r\n\f\v");
    return name.substr(first, last - first + 1);
}

// Upper case, without the blanks around it: how the board's names are
// matched with the player's.
std::string comparable(const std::string& name) {
    std::string out = withoutBlanksAround(name);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace single_scores

using single_scores::Globals;

ScoresSingle::ScoresSingle(orb::OrbState* state) : MenuSubState(state) {
    using utilities::Graphics;
    showingInMenu = dynamic_cast<MenuState*>(state) != nullptr;
    reopenFlips = ScoreItemPage::reopener(*this, pageFlipCooldown);
    const double t = topMargin;
    back = core::make<MenuSubStateItem>(single_scores::buttonStrip(Graphics::menuBack, "back"), middle->x - 180,
                                        middle->y + 130);
    core::Ref<orb::OrbSprite> play;
    if (showingInMenu)
        play = core::make<orb::OrbSprite>(0, 0, Graphics::singlePlay);
    else
        play = single_scores::buttonStrip(Graphics::scoreRetry, "rematch");
    rematch = core::make<MenuSubStateItem>(play, middle->x + 180, middle->y + 130);
    spriteList = {rematch, back};

    background = core::make<orb::OrbSprite>(
        0, 0, showingInMenu ? Graphics::scoreBackgroundSingleMenu : Graphics::scoreBackgroundSingle);
    addElement(background, middle->x, middle->y - 25);
    face = core::make<orb::OrbSprite>();
    face->loadGraphic(Graphics::multiKnightHeads, true, 47, 53);
    for (int32_t i = 0; i < 4; ++i) face->animation->add(std::to_string(i), std::vector<int32_t>{i}, 0, true);
    face->animation->play(std::string("0"));
    face->set_alpha(0);
    addElement(face, middle->x - 175, t - 16);
    name = core::make<orb::text::OrbText>(0, 0, 200, "", 8);
    addElement(name, middle->x - 60, t - 41);
    nameBig = core::make<orb::text::OrbText>(0, 0, 350, "", 24);
    addElement(nameBig, middle->x + 40, t - 17);
    if (!showingInMenu) {
        leftArrow = core::make<orb::OrbSprite>(0, 0, Graphics::scoreArrowLeft);
        addElement(leftArrow, middle->x + 35, t);
        rightArrow = core::make<orb::OrbSprite>(0, 0, Graphics::scoreArrowRight);
        addElement(rightArrow, middle->x + 170, t);
        scoreText = core::make<orb::text::OrbText>(0, 0, 200, "0", 32);
        layOutAhead(*scoreText, ScoreItemPage::countSamples(), "0");
        addElement(scoreText, middle->x - 45, t);
    }
    _fixedElements = spriteList.size();
    makeResults();
    initSprites();
    flickerThis.clear();
    if (showingInMenu) setPlayer(nullptr, storedPlayerName());
}

void ScoresSingle::makeResults() {
    const std::span<const std::string> names = single_scores::nameSamples();
    // The stored name is the one a match's results show, in the human's
    // laser colour: tinted before it is laid out, a name shown adds no
    // format to its text.
    name->set_color(Globals::lazerColors[0]);
    nameBig->set_color(Globals::lazerColors[0]);
    layOutAhead(*name, names, "");
    layOutAhead(*nameBig, names, "");
    _playerName.reserve(single_scores::kLongestName);
    _shownName.reserve(single_scores::kLongestName);
    if (!showingInMenu) {
        // Read now, so that entering the score only sorts it in, and the
        // online board's settings with it.
        utilities::HighScoresHandler::getTop5Local();
        utilities::HighScoresHandler::onlineBoardAvailable();
        for (int32_t k = 0; k < MARK_COUNT; ++k) {
            auto mark = core::make<orb::OrbSprite>();
            mark->makeGraphic(single_scores::kMarkWidth, single_scores::kMarkHeight, Globals::lazerColors[0]);
            _marks.push_back(core::make<MenuSubStateItem>(mark, middle->x - 90 + 3 * k, middle->y - 73));
        }
        _madePages = {core::make<ScoreItemPage1>(), core::make<ScoreItemPage3>()};
        for (const core::Ref<ScoreItemPage>& page : _madePages)
            _pageItems.push_back(core::make<MenuSubStateItem>(page, middle->x, topMargin));
        pages.reserve(_madePages.size());
    }
    _local = makeTable("PERSONAL BEST", 0);
    _online = makeTable("ONLINE SCORES", leftMargin);
    spriteList.reserve(spriteList.size() + _marks.size() + _pageItems.size() + 2 * (1 + 3 * _local.rows.size()));
    // The rows of this run: a local one and as many online.
    flickerThis.reserve(3 * (1 + _online.rows.size()));
    scoreOnlineNames.reserve(_online.rows.size());
    scoreOnlineScores.reserve(_online.rows.size());
}

ScoresSingle::Table ScoresSingle::makeTable(const char* title, double left) {
    const double t = topMargin;
    const std::span<const std::string> names = single_scores::nameSamples();
    static const std::string kPlaces[] = {"0123456789."};
    Table table;
    table.header = makeRowText(title, left + middle->x - 60, t + 45, {}, single_scores::kHeaderSize);
    const int32_t rows =
        std::max(utilities::HighScoresHandler::scoreOnlineAmount, utilities::HighScoresHandler::kListLength);
    for (int32_t i = 0; i < rows; ++i) {
        const double y = t + 60 + 10 * i;
        table.rows.push_back({makeRowText(std::to_string(i + 1) + ".", left + middle->x - 60, y, kPlaces),
                              makeRowText("...", left + middle->x - 45, y, names),
                              makeRowText(" ", left + middle->x + 65, y, ScoreItemPage::countSamples())});
    }
    return table;
}

ScoresSingle::~ScoresSingle() = default;

std::string ScoresSingle::storedPlayerName() {
    core::Value stored;
    try {
        stored = utilities::DataHandler::load("playername");
    } catch (const std::exception& e) {
        core::trace(std::string("ScoresSingle: the stored player name cannot be read (") + e.what() + ")");
        return "";
    }
    if (stored.isNull()) return "";
    if (!stored.isString()) {
        core::trace("ScoresSingle: the stored player name is not a text");
        return "";
    }
    return single_scores::withoutBlanksAround(*stored.stringPtr());
}

std::string ScoresSingle::shortened(const std::string& text, int32_t cutOff) {
    if (static_cast<int32_t>(text.size()) <= cutOff) return text;
    return text.substr(0, static_cast<size_t>(std::max(cutOff, 0))) + "...";
}

void ScoresSingle::addElement(const core::Ref<orb::OrbSprite>& sprite, double x, double y) {
    spriteList.push_back(core::make<MenuSubStateItem>(sprite, x, y));
}

core::Ref<MenuSubStateItem> ScoresSingle::makeRowText(const std::string& text, double x, double y,
                                                      std::span<const std::string> samples, int32_t size) {
    auto made = core::make<orb::text::OrbText>(0, 0, single_scores::kRowTextWidth, text, size);
    // Tinted with every colour the rows of a new result flicker in, and laid
    // out so, so that the text and its layout keep room for their formats
    // (a new text lets them go, not their room).
    const int32_t plain = made->dtfCopy()->color.value_or(0xFFFFFF);
    for (const int32_t colour : Globals::lazerColors.items()) made->set_color(colour);
    made->set_color(plain);
    layOutText(*made);
    layOutAhead(*made, samples, text);
    return core::make<MenuSubStateItem>(made, x, y);
}

orb::text::OrbText& ScoresSingle::textOf(const MenuSubStateItem& item) {
    return static_cast<orb::text::OrbText&>(*item.sprite);
}

ShownAtMost ScoresSingle::mostShown() const {
    ShownAtMost shown;
    const size_t tables = 2 * (1 + 3 * _local.rows.size());
    // Every element slides in at the entrance and lands with a jolt; the
    // random delays may land them all within one jolt.
    shown.slides = _fixedElements + _marks.size() + _pageItems.size() + tables;
    // The fixed elements are in the results layer from the making; filling
    // hands it the rest, and nothing leaves it.
    shown.rowElements = shown.slides - _fixedElements;
    // Most at once in the frames of leafing with both directions held. The
    // entrance's timer is out beside the first leaves only in the frame it
    // ends; a button leaves the page before it reads the leaves, and the
    // retry hands its timer on to the start's.
    constexpr size_t kRetryTimers = 2;
    shown.timers = std::max(
        {ScoreItemPage::kMostCooldownTimers, kEntranceTimers + ScoreItemPage::kCooldownTimersPerStep, kRetryTimers});
    // Both pages are filled, their children in the front results layer,
    // hidden or shown; each fades once at a time, and a leaf fades both.
    for (const core::Ref<ScoreItemPage>& page : _madePages) shown.pageChildren += page->mostChildren();
    shown.longestRun = _marks.size();
    shown.fades = _madePages.size();
    // Beside the slides, the most tweens at once run as the page leaves
    // (its entrance has its timer and the first page's slide beside it):
    // the button's timer, each page's slide (both run after a leaf both
    // ways) and that step's cooldown timers (the page does not leaf in the
    // frame a button leaves).
    constexpr size_t kButtonTimers = 1;
    shown.otherTweens = kButtonTimers + _madePages.size() + ScoreItemPage::kCooldownTimersPerStep;
    // Checked in the test build against what the entrance slides in.
    core::Reservations::asked("single-player results' slides", shown.slides, *this, [this] { return mostSlidIn(); });
    return shown;
}

void ScoresSingle::setPlayer(const core::Ref<objects::Player>& knight, const std::string& playerName) {
    player = knight;
    face->animation->play(std::string("0"));
    _playerName = playerName;
    orb::text::OrbText& shown = knight ? *name : *nameBig;
    shown.set_text(playerName);
    shown.set_color(Globals::lazerColors[0]);
    face->set_alpha(1);
    spriteList.resize(_fixedElements);
    flickerThis.clear();
    pages.clear();
    int32_t rank = -1;
    if (knight) {
        scoreText->set_text(std::to_string(knight->kills));
        showKillMarks(knight->kills);
        for (size_t i = 0; i < _madePages.size(); ++i) {
            _madePages[i]->fill(*knight);
            pages.push_back(_madePages[i]);
            spriteList.push_back(_pageItems[i]);
        }
        if (!pages.empty()) {
            currentPage = pages.front();
            currentPage->appearFromRight();
        }
        rank = utilities::HighScoresHandler::pushScoreLocal(playerName, knight->kills);
    }
    showLocalTable(rank);
    // The rows are shown before the request goes out: a board that is not
    // configured answers at once.
    showOnlineTable();
    initSprites();
    requestOnlineTable();
}

void ScoresSingle::showKillMarks(int32_t kills) {
    for (size_t k = 0; k < _marks.size(); ++k) {
        _marks[k]->sprite->set_alpha(static_cast<int32_t>(k) < kills ? 1 : single_scores::kUnlitMarkAlpha);
        spriteList.push_back(_marks[k]);
    }
}

void ScoresSingle::showLocalTable(int32_t rank) {
    spriteList.push_back(_local.header);
    const core::Ref<core::Array> list = utilities::HighScoresHandler::getTop5Local();
    const int32_t entries = list ? std::min(list->length(), static_cast<int32_t>(_local.rows.size())) : 0;
    for (int32_t i = 0; i < entries; ++i) {
        auto entry = list->get(i).as<utilities::HighScoreObject>();
        const TableRow& row = _local.rows[static_cast<size_t>(i)];
        _shownName.clear();
        if (entry && entry->name) {
            const std::string& entryName = *entry->name;
            _shownName.append(entryName, 0, static_cast<size_t>(std::max(nameCutOff, 0)));
            if (static_cast<int32_t>(entryName.size()) > nameCutOff) _shownName.append("...");
        }
        textOf(*row.name).set_text(_shownName);
        textOf(*row.score).set_text(std::to_string(entry ? entry->score : 0));
        spriteList.insert(spriteList.end(), {row.place, row.name, row.score});
        if (i == rank) {
            for (const core::Ref<MenuSubStateItem>& item : {row.score, row.name, row.place})
                flickerThis.emplace_back(&textOf(*item));
        }
    }
}

void ScoresSingle::showOnlineTable() {
    spriteList.push_back(_online.header);
    scoreOnlineNames.clear();
    scoreOnlineScores.clear();
    const auto rows = static_cast<size_t>(std::max(utilities::HighScoresHandler::scoreOnlineAmount, 0));
    for (size_t i = 0; i < rows && i < _online.rows.size(); ++i) {
        const TableRow& row = _online.rows[i];
        textOf(*row.name).set_text("...");
        textOf(*row.score).set_text(" ");
        spriteList.insert(spriteList.end(), {row.place, row.name, row.score});
        scoreOnlineNames.emplace_back(&textOf(*row.name));
        scoreOnlineScores.emplace_back(&textOf(*row.score));
    }
}

void ScoresSingle::requestOnlineTable() {
    // A board that is not configured is off, not broken: the page says so
    // and asks nothing.
    if (!utilities::HighScoresHandler::onlineBoardAvailable()) {
        showInFirstOnlineRow(OFFLINE);
        return;
    }
    core::WeakRef<ScoresSingle> page(this);
    auto onDone = [page](const core::Ref<core::Array>& list) {
        if (core::Ref<ScoresSingle> self = page.lock()) self->showOnline(list);
    };
    auto onError = [page] {
        if (core::Ref<ScoresSingle> self = page.lock()) self->showInFirstOnlineRow(CONNECTION_ERROR);
    };
    if (player)
        utilities::HighScoresHandler::pushScoreOnline(_playerName, player->kills, onDone, onError);
    else
        utilities::HighScoresHandler::getTop5Online(onDone, onError);
}

void ScoresSingle::showOnline(const core::Ref<core::Array>& list) {
    if (_destroyed || !list) return;
    const std::string me = single_scores::comparable(_playerName);
    const size_t rows = std::min(scoreOnlineNames.size(), scoreOnlineScores.size());
    for (size_t i = 0; i < rows && i < static_cast<size_t>(list->length()); ++i) {
        auto entry = list->get(static_cast<int32_t>(i)).as<utilities::HighScoreObject>();
        if (!entry) continue;
        const std::string entryName = entry->name.value_or("");
        scoreOnlineNames[i]->set_text(shortened(entryName, nameCutOff));
        scoreOnlineScores[i]->set_text(std::to_string(entry->score));
        if (single_scores::comparable(entryName) == me)
            flickerThis.insert(flickerThis.end(), {scoreOnlineNames[i], scoreOnlineScores[i]});
    }
}

void ScoresSingle::showInFirstOnlineRow(const char* text) {
    if (_destroyed || scoreOnlineNames.empty()) return;
    scoreOnlineNames.front()->set_text(text);
}

void ScoresSingle::update() {
    using utilities::ButtonTypes;
    using utilities::InputHelper;
    if (!active) return;
    // Each button leaves the page, which ends its activity: one step leaves
    // once.
    if (InputHelper::justPressedOnAny(ButtonTypes::O) || InputHelper::justPressedOnAny(ButtonTypes::StartButton) ||
        InputHelper::justPressedOnAny(ButtonTypes::Accept))
        doRematch();
    if (active && InputHelper::justPressedOnAny(ButtonTypes::A)) goBack();
    if (!active) return;
    if (!showingInMenu && player) ScoreItemPage::leafByHand(*this, player->playerID);
    const int32_t colour = Globals::lazerColors[Globals::randomInt(0, 4)];
    for (const core::Ref<orb::text::OrbText>& text : flickerThis) text->set_color(colour);
    MenuSubState::update();
}

void ScoresSingle::goBack() {
    hideRight();
    shakeItem(back.get());
    if (showingInMenu) {
        if (parentMenuState) switchTo(parentMenuState->main.get(), [](MenuSubState& page) { page.appearFromLeft(); });
        return;
    }
    auto menu = core::make<MenuState>();
    menu->startOnSingleplayerScreen = true;
    core::WeakRef<ScoresSingle> page(this);
    motion::Animator::timer(SWITCH_SECONDS)->onComplete(pageCallback([page, menu] {
        core::Ref<ScoresSingle> self = page.lock();
        if (self && !self->_destroyed) orb::OrbG::switchState(menu);
    }));
}

void ScoresSingle::doRematch() {
    hideLeft();
    core::WeakRef<ScoresSingle> page(this);
    motion::Animator::timer(RETRY_HIDE_SECONDS)->onComplete(pageCallback([page] {
        core::Ref<ScoresSingle> self = page.lock();
        if (self && !self->_destroyed) self->startGame();
    }));
}

void ScoresSingle::startGame() {
    shakeItem(rematch.get());
    Globals::singlePlayerGameStarted = true;
    if (parentMenuState) {
        if (parentMenuState->settings) {
            parentMenuState->settings->resetToDefaults();
            parentMenuState->settings->save();
        }
        save();
    }
    core::WeakRef<ScoresSingle> page(this);
    motion::Animator::timer(START_SECONDS)->onComplete(pageCallback([page] {
        core::Ref<ScoresSingle> self = page.lock();
        if (self && !self->_destroyed) orb::OrbG::switchState(core::make<LoadingState>());
    }));
}

void ScoresSingle::save() {
    Globals::settingsSharedSingle = false;
    if (!parentMenuState || !parentMenuState->settings) return;
    // A copy: nothing here should rely on a row leaving the list alone.
    const std::vector<core::Ref<SettingsItem>> rows = parentMenuState->settings->items;
    for (const core::Ref<SettingsItem>& row : rows) row->execute();
}

void ScoresSingle::movePagesLeft() {
    if (!pages.empty()) currentPage = ScoreItemPage::leafOn(pages, currentPage);
}

void ScoresSingle::movePagesRight() {
    if (!pages.empty()) currentPage = ScoreItemPage::leafBack(pages, currentPage);
}

void ScoresSingle::destroy() {
    _destroyed = true;
    active = false;
    parentMenuState = nullptr;
    parentPlayState = nullptr;
    flickerThis.clear();
    scoreOnlineNames.clear();
    scoreOnlineScores.clear();
    player = nullptr;
    currentPage = nullptr;
    pages.clear();
}

}  // namespace states::menuSubStates

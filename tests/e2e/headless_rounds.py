"""Whole rounds through the headless runner: a word guessed letter by letter
to the rockets, the tally and round 2; a round lost by tries; with Attack
Mode on, a whole wave survived and on to round 2, and a wave that strikes
the ship."""
import sys

from game_driver import Game, first_frame, letter_clicks, unique_letters

# Skip the splash, then "Start Game" under the pointer the title puts at (338, 305).
START = ["1 click left", "5 click left"]
# Skip the splash, switch Attack Mode on (item 2), then start.
START_ATTACK = ["1 click left", "4 move 338 340", "5 click left", "6 move 338 300", "7 click left"]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def play_word(game, start, settled_frame, frames_after=1500):
    """Shoots every letter of the word from the settled ring; returns the
    script so far, the trace and the state before the clicks."""
    before, _ = game.run(settled_frame, start)
    word = before["hidden_word"]
    clicks, _ = letter_clicks(before, unique_letters(word), settled_frame)
    script = start + clicks
    state, trace = game.run(settled_frame + frames_after, script, trace=True)
    return script, state, trace, before


def finish_round(game, script, trace, word, score_before):
    tally = first_frame(trace, lambda s: s["play_phase"] == 3)
    check(tally is not None, "the round never reached the tally")
    rockets = first_frame(trace, lambda s: s["play_phase"] == 1)
    check(trace[rockets]["counts"]["rockets"] == 2, "two rockets at the word's completion")
    check(trace[rockets]["music"]["track"] == 3, "the end-of-round theme plays")
    frozen = trace[tally]["player"]
    bonus = frozen["level"] * 100 + frozen["time"] * 10 + frozen["guess"] * 20
    state, _ = game.run(tally + 30, script + [f"{tally + 10} click left"])
    check(state["player"]["level"] == 2, f"round 2 after the tally, got {state['player']['level']}")
    check(state["player"]["score"] == score_before + 10 * len(word) + bonus,
          f"score {state['player']['score']} != {score_before} + {10 * len(word)} + {bonus}")
    check(state["hidden_word"] != "" and state["letters_left"] == len(state["hidden_word"]), "a fresh word")
    check(state["music"]["track"] == 1, "the play theme again")
    return state


def guessed_round(game):
    script, state, trace, before = play_word(game, START, 100)
    word = before["hidden_word"]
    check(first_frame(trace, lambda s: s["play_phase"] == 1) is not None, f"word {word} never completed")
    finish_round(game, script, trace, word, 0)
    print(f"guessed {word} and went on to round 2")


def round_lost_by_tries(game):
    before, _ = game.run(100, START)
    word = before["hidden_word"]
    wrong = [b["letter"] for b in before["lbees"] if b["letter"] not in word][:12]
    clicks, last = letter_clicks(before, wrong, 100)
    state, trace = game.run(last + 300, START + clicks, trace=True)
    dying = first_frame(trace, lambda s: s["game_mode"] == 6)
    check(dying is not None, "the 12th wrong letter starts the dying sequence")
    check(trace[dying]["player"]["guess"] == 0, "tries read 0")
    check("".join(trace[dying]["word_letters"][:len(word)]) == word, "the word is revealed")
    over = first_frame(trace, lambda s: s["game_mode"] == 5)
    check(over is not None and over - dying > 100, "game over follows the queen's dive")
    check(state["music"]["playing"] is False, "the game-over screen is silent")
    print(f"lost {word} by tries; game over {over - dying} frames after the loss")


def wave_survived(game):
    before, _ = game.run(110, START_ATTACK)
    check(before["attack_mode"] == 1, "Attack Mode is on")
    word = before["hidden_word"]
    wrong = next(b["letter"] for b in before["lbees"] if b["letter"] not in word)
    clicks, _ = letter_clicks(before, [wrong], 110)
    # Park the ship at the left edge, where no diving bee can reach it.
    script = START_ATTACK + clicks + ["111 move 0 300"]
    state, trace = game.run(2800, script, trace=True)
    check(first_frame(trace, lambda s: s["attack_wave"] == 1) is not None, "the wrong letter starts a wave")
    check(max(s["counts"]["abees"] for s in trace) > 0, "attack bees fly")
    ended = first_frame(trace, lambda s: s["frame"] > 120 and s["attack_wave"] == 0)
    check(ended is not None, "the wave ends")
    check(trace[ended]["abee_launched"] == 100, "a wave launches 100 bees")
    check(trace[ended]["game_mode"] == 2, "the ship survives the wave")
    check(trace[ended]["music"]["track"] == 1, "the round's music comes back")
    started = first_frame(trace, lambda s: s["attack_wave"] == 1)
    silent = [s["frame"] for s in trace[started:ended] if not (s["music"]["track"] == 2 and s["music"]["playing"])]
    check(not silent, f"the attack track stops before the wave ends (frames {silent[:1]}..{silent[-1:]})")
    settled = ended + 100
    after, _ = game.run(settled, script)
    clicks, _ = letter_clicks(after, unique_letters(word), settled)
    script += clicks
    state, trace = game.run(settled + 1500, script, trace=True)
    check(first_frame(trace, lambda s: s["play_phase"] == 1) is not None, "the word completes after the wave")
    finish_round(game, script, trace, word, after["player"]["score"])
    print(f"survived a wave of 100 and finished {word}")


def wave_strikes(game):
    before, _ = game.run(110, START_ATTACK)
    word = before["hidden_word"]
    wrong = next(b["letter"] for b in before["lbees"] if b["letter"] not in word)
    clicks, _ = letter_clicks(before, [wrong], 110)
    script = START_ATTACK + clicks
    for frame in range(120, 2800, 40):  # the ship sweeps to and fro under the dive
        script.append(f"{frame} move {200 + (frame * 7) % 240} 300")
    state, trace = game.run(2800, script, trace=True)
    over = first_frame(trace, lambda s: s["game_mode"] == 5)
    check(over is not None, "an attack bee strikes the ship")
    check(first_frame(trace, lambda s: s["game_mode"] == 6) is None, "straight to game over, no dive")
    check("".join(trace[over]["word_letters"][:len(word)]) == word, "the word is revealed")
    check(trace[over]["attack_wave"] == 1, "the wave stays set after the strike")
    print(f"struck in frame {over}")


def main():
    binary = sys.argv[1]
    for scenario in (guessed_round, round_lost_by_tries, wave_survived, wave_strikes):
        game = Game(binary)
        try:
            scenario(game)
        finally:
            game.close()


if __name__ == "__main__":
    main()

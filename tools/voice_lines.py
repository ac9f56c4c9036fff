"""The game's spoken lines, shared by the voice maker and the voice checks.

A prompt is a sentence the game speaks as a chain of clips; each clip (fragment) is a resource
path under assets/audio with the words it holds. The game plays the fragments back to back, so
the maker cuts them out of the whole sentence, and the checks put them back together.
"""

FRUITS = ["apples", "bananas", "pears", "cherries", "strawberries", "oranges", "lemons", "peaches"]
SHAPES = ["star", "heart", "apple", "sun", "flower", "ball", "butterfly", "fish"]
# The shapes the matching activity names on screen (src/games/matching/matching_board.cpp).
MATCHING_SHAPES = ["apple", "banana", "pear", "cherry", "pineapple", "strawberry", "star", "heart",
                   "rabbit", "cat", "turtle", "penguin"]
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten"]

# Clips spoken whole: path -> text.
WHOLE = {
    "questions/what-is-the-missing-number": "What is the missing number?",
    "questions/match-the-object-to-its-shadow": "Match the object to its shadow!",
    "positive/positive-1": "Great job!",
    "positive/positive-2": "Well done!",
    "positive/positive-3": "Yay, you did it!",
    "positive/positive-4": "Awesome!",
    "positive/positive-5": "You got it!",
    "positive/positive-6": "Super!",
    "positive/positive-7": "Fantastic!",
    "positive/positive-8": "That's right!",
    "positive/positive-9": "Wonderful!",
    "positive/positive-10": "Good thinking!",
    "positive/positive-11": "Hooray!",
    "negative/negative-1": "Try again!",
    "negative/negative-2": "Almost!",
    "negative/negative-3": "Oops, try another one!",
    "negative/negative-4": "Not quite. Try again!",
    "negative/negative-5": "Let's try once more!",
    "negative/negative-6": "Have another go!",
    "negative/negative-7": "So close! Try again!",
    "sticker/a-sticker-for-your-book": "Hooray! A new sticker for your book!",
    # The daily play time a grown-up may set: a minute before its end, and when it is used up.
    "playtime/one-more-question": "There is time for one more question!",
    "playtime/see-you-tomorrow": "That's all for today! See you tomorrow!",
}


# Clips that must be long enough to be heard whole: "is" cut where "smaller" follows loses its
# /z/ into the "s" and is heard as "it's".
MIN_SECONDS = {"questions/is": 0.12}


def carriers():
    """Sentences spoken only to lend a clip an ending in the voice's own decay, where the game's
    own sentences run the word on into the next ("Which star is" has no pause after "star"): the
    same place in a sentence of the same shape, with a stop consonant after it. Fragments with
    no path are not kept."""
    out = []
    for fruit in FRUITS:
        for rest in ("can you see", "to pick"):
            out.append((f"How many {fruit} {rest}?",
                        [("questions/how-many", "how many"), (f"fruits/{fruit}", fruit),
                         (None, rest)]))
    for n, word in enumerate(NUMBER_WORDS):
        for rest in ("cats", "toys"):
            out.append((f"Find {word} {rest}.",
                        [("questions/find", "find"), (f"numbers/{n}", word), (None, rest)]))
    for shape in SHAPES:
        # Not "could be bigger": festival draws the word out before "could".
        for rest in ("to pick", "to take", "put it"):
            out.append((f"Which {shape} {rest}?",
                        [("questions/which", "which"), (f"shapes/{shape}", shape),
                         (None, rest)]))
        # "is" whole, its /z/ closed by the stop of "taller" as by the one of "bigger".
        out.append((f"Which {shape} is taller?",
                    [(None, f"which {shape}"), ("questions/is", "is"), (None, "taller")]))
    return out


def prompts():
    """Every chained prompt the game can ask: (family, sentence, [(clip path, words)])."""
    out = []
    for fruit in FRUITS:
        out.append(("arithmetic", f"How many {fruit} are there?",
                    [("questions/how-many", "how many"), (f"fruits/{fruit}", fruit),
                     ("questions/are-there", "are there")]))
    for n, word in enumerate(NUMBER_WORDS):
        animal = "parrot" if n == 1 else "parrots"
        out.append(("counting", f"Find {word} {animal}.",
                    [("questions/find", "find"), (f"numbers/{n}", word),
                     (f"questions/{animal}", animal)]))
    for shape in SHAPES:
        for size in ("bigger", "smaller"):
            out.append(("sizes", f"Which {shape} is {size}?",
                        [("questions/which", "which"), (f"shapes/{shape}", shape),
                         ("questions/is", "is"), (f"questions/{size}", size)]))
    return out


def asked_prompts():
    """The prompts a child can actually hear (counting asks for one to seven parrots)."""
    out = []
    for family, sentence, fragments in prompts():
        if family == "counting" and fragments[1][0] in ("numbers/0", "numbers/8", "numbers/9",
                                                        "numbers/10"):
            continue
        out.append((family, sentence, fragments))
    return out


def chained_clips():
    """Every clip that is a fragment of some prompt."""
    seen = []
    for _, _, fragments in prompts():
        for path, _ in fragments:
            if path not in seen:
                seen.append(path)
    return seen


def alone_clips():
    """Clips that end a prompt or are heard on their own, so must end in the voice's own decay:
    the last clip of every prompt, the numbers (counting speaks each one alone), the names of
    pictures (a word another language may put last), and every clip spoken whole."""
    out = []
    for _, _, fragments in prompts():
        for path, _ in fragments[1:]:
            if (path == fragments[-1][0] or path.split("/")[0] in ("numbers", "fruits", "shapes")) \
                    and path not in out:
                out.append(path)
    return out + [p for p in WHOLE if p not in out]


# Every other language speaks each prompt as one whole sentence (its word order and agreement
# cannot be chained from English fragments). The clips live under assets/audio/<lang>/, keyed
# as the game asks for them (src/audio/question_answer_audio.cpp, sentenceClip).
COUNTED_NUMBERS = range(0, 11)  # spoken one by one while the child counts


def spoken_lines():
    """Every line each translated voice speaks: [(clip key under audio/<lang>/, English)].

    The English sentence is the catalogue's msgid (context "voice"), so the translators' words
    and the voices are made from one source: po/<lang>.po.
    """
    out = []
    for fruit in FRUITS:
        out.append((f"prompts/how-many-{fruit}", f"How many {fruit} are there?"))
    for _, sentence, fragments in asked_prompts():
        if fragments[0][0] == "questions/find":
            n = fragments[1][0].split("/")[1]
            out.append((f"prompts/find-{n}", sentence))
    for shape in SHAPES:
        for size in ("bigger", "smaller"):
            out.append((f"prompts/which-{shape}-{size}", f"Which {shape} is {size}?"))
    for path, text in WHOLE.items():
        out.append((path, text))
    for n in COUNTED_NUMBERS:
        out.append((f"numbers/{n}", NUMBER_WORDS[n].capitalize() + "."))
    return out


def shown_sentences():
    """The questions the activities write on screen, built from a name at run time:
    [(English text, comment)]. Each is a whole catalogue entry, so every language can make its
    own sentence (with its article and agreement) around the name."""
    out = []
    for fruit in FRUITS:
        out.append((f"How many {fruit} are there?", "Addition and take-away question"))
    for shape in SHAPES:
        for size in ("bigger", "smaller"):
            out.append((f"Which {shape} is {size}?", "Big-and-small question"))
    for shape in MATCHING_SHAPES:
        out.append((f"Match the {shape} to its shadow", "Shadows question"))
    return out

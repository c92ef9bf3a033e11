"""Sizes shared by the pictures, the image sets and the tables (per profile)."""

# level button positions in one tour's third of the level map (240 x 320 units)
TOUR_PATH = [(20, 206), (62, 172), (108, 196), (156, 164), (190, 116), (138, 86), (82, 56)]

BUTTON = 28          # level button side
TOP_STRIP = 16       # height a of the play screen's top strip
QUESTION_BAR = 60    # height b of the question bar


def level_positions(prof):
    """Top-left corners of the 21 level buttons in the shelves picture."""
    k = prof["scale"]
    out = []
    for tour in range(3):
        for x, y in TOUR_PATH:
            out.append((tour * prof["W"] + x * k, y * k))
    return out


def shelves_size(prof):
    return (3 * prof["W"], prof["H"])

#!/usr/bin/env python3
"""Checks the help topics of a folder: one file per context number, each well-formed (every
element closed in order), titled and headed with the caption of its page, mentioning what its
page must explain, with its screenshot, and with no link or picture that leads
nowhere or out of the folder.

Usage: check_help_topics.py FOLDER     prints each fault and exits 1 when there is one
"""
import html.parser
import pathlib
import sys
import urllib.parse

# Context number -> the caption of its page, and texts the topic must hold.
TOPICS = {
    200: ("Search on site", [
        "Starting URL:", "Start", "Stop/Pause", "Continue",
        "Save as text file (E-mails line by line)", "Save as text file (E -mails coma separated)",
        "Save as Excel file (CSV file)", "Save Line by Line", "Save results before quitting?",
        "Copy E-mail", "Copy Location", "Open Location",
        "Searching for E-mails has been finished!"]),
    210: ("Search using keywords", [
        "Please enter some keywords!", "Clear all", "searchengines.txt", "%search%", "%page%",
        "linksonpage", "startpage", "increment", "ignore"]),
    220: ("Search in list", [
        "Save to file", "Load from file", "Schematic link generator", "No valid link found!",
        "List of Addresses to search is empty,or does not contain any valid URL address!"]),
    230: ("Options", ["E-mail filter", "Page content filter", "On new search",
                      "Clear existing results first?"]),
    240: ("Settings", ["Connection", "Authentication", "Launch mini browser", "Auto save",
                       "Open Auto save folder", "~/.local/share/Tolvane/", "optset.dat",
                       "autosave"]),
    260: ("Schematic link generator", [
        "Link template", "@@@", "Generate", "Copy links", "Save", "Close",
        'Pattern "@@@" not found in link template,links can not be generated']),
    280: ("Search in files", [
        "List of local files to search for E-mails:", "Select files", "Clear list", "Cancel",
        "List of files to search is empty!"]),
}
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}


class Topic(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.faults, self.targets = [], [], []
        self.title, self.heading, self.text, self.comments = "", "", [], []
        self.pictures = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "a" and "href" in attrs:
            self.targets.append(attrs["href"])
        if tag == "link" and attrs.get("rel") == "stylesheet":
            self.targets.append(attrs.get("href", ""))
        if tag == "img":
            self.targets.append(attrs.get("src", ""))
            self.pictures.append(attrs.get("src", ""))
        if tag not in VOID:
            self.open.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1][0] != tag:
            expected = f"</{self.open[-1][0]}> of line {self.open[-1][1]}" if self.open else \
                "nothing"
            self.faults.append(f"line {self.getpos()[0]}: </{tag}> where {expected} should close")
            return
        self.open.pop()

    def handle_data(self, data):
        tags = [tag for tag, _ in self.open]
        if "title" in tags:
            self.title += data
        if "h1" in tags:
            self.heading += data
        self.text.append(data)

    def handle_comment(self, data):
        self.comments.append(data.strip())


def check(folder):
    faults = []
    for number, (caption, phrases) in TOPICS.items():
        name = f"topic-{number}.html"
        path = folder / name
        if not path.is_file():
            faults.append(f"{name} is missing")
            continue
        topic = Topic()
        topic.feed(path.read_text(encoding="utf-8"))
        topic.close()
        faults += [f"{name}: {fault}" for fault in topic.faults]
        faults += [f"{name}: <{tag}> of line {line} is never closed" for tag, line in topic.open]
        if caption not in topic.title:
            faults.append(f"{name}: the title {topic.title.strip()!r} does not name {caption!r}")
        if " ".join(topic.heading.split()) != caption:
            faults.append(f"{name}: the heading is {topic.heading.strip()!r}, not {caption!r}")
        text = " ".join(" ".join(topic.text).split())
        for phrase in phrases:
            if phrase not in text:
                faults.append(f"{name}: does not mention {phrase!r}")
        if not any(picture.startswith("images/") for picture in topic.pictures):
            faults.append(f"{name}: has no screenshot (<img src=\"images/...\">)")
        for target in topic.targets:
            parts = urllib.parse.urlsplit(target)
            file = (folder / parts.path).resolve() if parts.path else path
            if parts.scheme or parts.netloc or not target or folder.resolve() not in file.parents:
                faults.append(f"{name}: {target!r} leads out of the help folder")
            elif not file.is_file():
                faults.append(f"{name}: {target!r} leads nowhere")
    return faults


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    faults = check(pathlib.Path(argv[1]))
    for fault in faults:
        print(fault)
    print(f"{len(TOPICS)} topics, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

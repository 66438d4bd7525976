#!/usr/bin/python3
"""Scrapy peer of the crawl benchmark: follows every link on the start URL's host and writes
each e-mail address it finds once, lower-cased, one per line.

  scrapy_spider.py START_URL OUT_FILE

Run it with Debian's /usr/bin/python3 (package python3-scrapy). 30 requests at a time, no
robots.txt, no throttling or delays, errors only on the log.
"""
import re
import sys
from urllib.parse import urlsplit

try:
    import scrapy
    from scrapy.crawler import CrawlerProcess
except ImportError:
    sys.exit("scrapy_spider.py: Scrapy is missing; install the Debian package python3-scrapy "
             "and run this file with /usr/bin/python3")

EMAIL = re.compile(r"[_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(?:\.[_a-zA-Z\d\-]+)+")


class SiteSpider(scrapy.Spider):
    name = "site"

    def __init__(self, start_url, found, **kwargs):
        super().__init__(**kwargs)
        self.start_urls = [start_url]
        # The off-site middleware drops every request to another host before it is made.
        self.allowed_domains = [urlsplit(start_url).hostname]
        self.found = found

    def parse(self, response):
        if not isinstance(response, scrapy.http.TextResponse):
            return
        for match in EMAIL.finditer(response.text):
            self.found.setdefault(match.group(0).lower(), None)
        for href in response.css("a::attr(href)").getall():
            if urlsplit(href.strip()).scheme in ("", "http", "https"):
                yield response.follow(href, callback=self.parse)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: scrapy_spider.py START_URL OUT_FILE")
    start_url, out_file = sys.argv[1], sys.argv[2]
    found = {}
    process = CrawlerProcess(settings={
        "CONCURRENT_REQUESTS": 30,
        "CONCURRENT_REQUESTS_PER_DOMAIN": 30,
        "CONCURRENT_REQUESTS_PER_IP": 0,
        "ROBOTSTXT_OBEY": False,
        "AUTOTHROTTLE_ENABLED": False,
        "DOWNLOAD_DELAY": 0,
        "RANDOMIZE_DOWNLOAD_DELAY": False,
        "DEPTH_LIMIT": 0,
        "LOG_LEVEL": "ERROR",
        "TELNETCONSOLE_ENABLED": False,
        "HTTPCACHE_ENABLED": False,
        "REQUEST_FINGERPRINTER_IMPLEMENTATION": "2.7",
    })
    process.crawl(SiteSpider, start_url=start_url, found=found)
    process.start()
    with open(out_file, "w") as f:
        f.writelines(address + "\n" for address in found)


if __name__ == "__main__":
    main()

"""Adds one alarm of the subscribed camera, stamped now, to the stand-in's alarm feed.
   alarm_feed.py STANDIN_URL FEED_FILE   (the feed so far is kept in FEED_FILE; the stand-in
   takes the whole grown list each time)"""
import datetime
import json
import os
import sys
import urllib.request

url, feed_file = sys.argv[1], sys.argv[2]
feed = []
if os.path.exists(feed_file):
    with open(feed_file, encoding="utf-8") as f:
        feed = json.load(f)
feed.append({"deviceAlarmId": 20001 + len(feed), "deviceNum": "34020000001320000001", "deviceName": "东街口大门",
             "alarmPriority": 2, "alarmMethod": 5, "alarmType": 6, "eventType": 0, "isRead": 0,
             "alarmTime": datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S"),
             "alarmDescription": "东街口大门 入侵检测", "accountName": "", "alarmCounts": 1})
with open(feed_file, "w", encoding="utf-8") as f:
    json.dump(feed, f, ensure_ascii=False)
request = urllib.request.Request(url + "/__standin/state", data=json.dumps({"alarmFeed": feed}).encode("utf-8"),
                                 headers={"Content-Type": "application/json"}, method="POST")
urllib.request.urlopen(request, timeout=10).read()
